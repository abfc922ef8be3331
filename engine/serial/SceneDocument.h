#pragma once
#include <string>
#include <vector>

#include "engine/serial/detail/Document.h"

namespace engine {

class GameObject;
class Scene;

/// A loaded scene file ({"roots": [...]} or a list of roots), checked and ready to build any number
/// of times.
class SceneDocument {
public:
    explicit SceneDocument(std::string name) : _name(std::move(name)) { _document.isScene = true; }

    const std::string& name() const { return _name; }
    std::size_t objectCount() const { return _document.nodes.size(); }
    const detail::Document& document() const { return _document; }
    detail::Document& document() { return _document; }

    /// Creates every object in `scene`, resolves references, runs the load hooks; Awake runs once the
    /// whole tree exists. Returns the root objects.
    std::vector<GameObject*> Build(Scene& scene) const;

private:
    std::string _name;
    detail::Document _document;
};

}  // namespace engine
