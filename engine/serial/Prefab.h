#pragma once
#include <memory>
#include <string>

#include "engine/serial/ContentError.h"
#include "engine/serial/detail/Document.h"

namespace engine {

/// A loaded prefab file: its checked object tree, shared by every world of the run. Each world builds
/// its own template from it on first use (PrefabTemplates); PrefabRef is the handle content holds.
class Prefab : public std::enable_shared_from_this<Prefab> {
public:
    enum class State { Loading, Loaded, Failed };

    explicit Prefab(std::string path) : _path(std::move(path)) {}
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    /// Path under content/prefabs without ".json" (empty for a prefab read from a text).
    const std::string& path() const { return _path; }
    State state() const { return _state; }
    bool loaded() const { return _state == State::Loaded; }
    std::size_t objectCount() const { return _document.nodes.size(); }

    const detail::Document& document() const { return _document; }
    detail::Document& document() { return _document; }
    void SetState(State state) { _state = state; }

private:
    std::string _path;
    State _state = State::Loading;
    detail::Document _document;
};

}  // namespace engine
