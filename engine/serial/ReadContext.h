#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/serial/ContentError.h"
#include "engine/serial/Json.h"

namespace engine {

class Object;
class PrefabRef;
class ReadContext;
class TypeInfo;
class WriteContext;
struct FieldOptions;

/// What a reference field asks for: the text ("@A/B:Type" or "prefab:path") and the type it holds.
struct RefQuery {
    std::string_view text;
    /// The field holds a Ref<GameObject> (components are not acceptable).
    bool wantsGameObject = false;
    /// Whether an object is of the field's type.
    bool (*accepts)(const Object&) = nullptr;
    /// Identity of the field's type (distinguishes "@A" asked as a Transform from "@A" asked as a Collider).
    const std::type_info* want = nullptr;
    /// The field's type for messages ("Enemy").
    std::string_view wantName;
};

/// Turns reference texts into objects. The document loader checks them; the builder finds the built objects.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    /// Sets `target` (may stay null while a document is only being checked). On failure an error is
    /// recorded on `ctx` and false returned.
    virtual bool Resolve(const RefQuery& query, Object*& target, ReadContext& ctx) = 0;
};

/// Loads what "prefab:" and "asset:" values name.
class ContentLinker {
public:
    virtual ~ContentLinker() = default;
    virtual bool LinkPrefab(std::string_view path, PrefabRef& out, ReadContext& ctx) = 0;
    /// `out` holds an object of `type` (a registered plain type) on success.
    virtual bool LinkAsset(std::string_view path, const TypeInfo& type, std::shared_ptr<void>& out,
                           ReadContext& ctx) = 0;
};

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

/// Writes reference values ("@A/B:Type") for objects of the tree being written.
class RefWriter {
public:
    virtual ~RefWriter() = default;
    /// The text for `target`, or a null value with an error recorded when it cannot be written.
    virtual Json Write(const Object& target, bool asGameObject, WriteContext& ctx) = 0;
};

/// State of one write: where in the output (JSON pointer) and the problems met.
class WriteContext {
public:
    const std::string& pointer() const { return _pointer; }
    void Push(std::string_view key);
    void Push(std::size_t index);
    void Pop();
    void Fail(std::string reason, std::string_view file = {});
    ContentErrors& errors() { return _errors; }

    /// Null: object references are written as null with an error.
    RefWriter* refs = nullptr;

private:
    std::string _pointer;
    std::vector<std::size_t> _marks;
    ContentErrors _errors;
};

}  // namespace engine
