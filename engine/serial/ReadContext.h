#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/ContentError.h"
#include "engine/serial/ContentLinker.h"
#include "engine/serial/Json.h"
#include "engine/serial/RefResolver.h"

namespace engine {

struct FieldOptions;

/// State of one read: the file, where in it (JSON pointer), the errors so far and what references may
/// resolve to. Codecs report every problem here instead of throwing.
class ReadContext {
public:
    ReadContext(std::string file, bool strict);

    const std::string& file() const { return _file; }
    /// Unknown fields are errors when strict, warnings otherwise.
    bool strict() const { return _strict; }

    const std::string& pointer() const { return _pointer; }
    void SetPointer(std::string pointer);
    void Push(std::string_view key);
    void Push(std::size_t index);
    void Pop();

    /// Records an error at the current pointer; returns false so codecs can `return ctx.Fail(...)`.
    bool Fail(std::string reason);
    /// "expected <what>, got <description of value>".
    bool Expected(std::string_view what, const Json& got);
    void Warn(std::string reason);
    /// A key nothing reads (the pointer is already on it): an error when strict, else a warning.
    /// Returns false when it counted as an error.
    bool UnknownKey(std::string_view key, std::string_view owner);

    std::size_t errorCount() const { return _errors.size(); }
    ContentErrors& errors() { return _errors; }
    ContentErrors& warnings() { return _warnings; }

    /// Null: object references are not allowed here (data and config assets).
    RefResolver* refs = nullptr;
    /// Null: "prefab:" and "asset:" values are not allowed here.
    ContentLinker* linker = nullptr;
    /// Options of the field being read (ranges).
    const FieldOptions* options = nullptr;
    /// False while prototypes are filled: references are only checked for their shape.
    bool resolveRefs = true;
    /// True in the reference passes: only fields that can hold references are read, in place.
    bool refsOnly = false;

private:
    std::string _file;
    bool _strict;
    std::string _pointer;
    std::vector<std::size_t> _marks;
    ContentErrors _errors;
    ContentErrors _warnings;
};

/// Keeps the pointer on a key or index for the life of the scope.
class PointerScope {
public:
    PointerScope(ReadContext& ctx, std::string_view key) : _ctx(ctx) { ctx.Push(key); }
    PointerScope(ReadContext& ctx, std::size_t index) : _ctx(ctx) { ctx.Push(index); }
    ~PointerScope() { _ctx.Pop(); }
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

private:
    ReadContext& _ctx;
};

}  // namespace engine
