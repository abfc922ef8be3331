#pragma once
#include <string_view>
#include <typeinfo>

namespace engine {

class Object;
class ReadContext;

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

}  // namespace engine
