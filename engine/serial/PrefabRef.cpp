/*
 * Makes copies of prefabs and converts prefab references to and from "prefab:path" text. Copies
 * come from the world's own template, which PrefabTemplates builds on first request, so the first
 * Instantiate in a world also pays for that build. Both Instantiate overloads hold Awake back in a
 * batch until the copy is fully set up.
 */
#include "engine/serial/PrefabRef.h"

#include "engine/core/World.h"
#include "engine/serial/Prefab.h"
#include "engine/serial/PrefabTemplates.h"

namespace engine {

PrefabRef::PrefabRef(std::shared_ptr<const Prefab> prefab) : _prefab(std::move(prefab)) {}

const std::string& PrefabRef::path() const {
    static const std::string empty;
    return _prefab ? _prefab->path() : empty;
}

GameObject* PrefabRef::Template(World& world) const {
    if (_prefab == nullptr) {
        Debug::LogError("PrefabRef: no prefab was set");
        return nullptr;
    }
    return world.GetSystem<PrefabTemplates>().Get(*_prefab);
}

GameObject* PrefabRef::Instantiate(World& world, Transform* parent) const {
    GameObject* source = Template(world);
    if (source == nullptr) return nullptr;
    // The name is final before Awake runs.
    world.BeginAwakeBatch();
    GameObject& copy = world.Instantiate(*source, parent);
    if (parent == nullptr) copy.name += "(Clone)";
    world.EndAwakeBatch();
    return &copy;
}

GameObject* PrefabRef::Instantiate(World& world, const glm::vec3& position, const glm::quat& rotation,
                                   Transform* parent) const {
    // The inner Instantiate opens and closes a batch of its own. This outer one is still open at
    // that point, so Awake waits for the pose too. It must be closed even when no copy was made.
    world.BeginAwakeBatch();
    GameObject* copy = Instantiate(world, parent);
    if (copy != nullptr) copy->transform().SetPositionAndRotation(position, rotation);
    world.EndAwakeBatch();
    return copy;
}

bool FieldCodec<PrefabRef>::Read(const Json& j, PrefabRef& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return true;
    }
    constexpr const char* kWhat = "a prefab (\"prefab:path\")";
    if (!j.is_string()) return ctx.Expected(kWhat, j);
    const auto& text = j.get_ref<const std::string&>();
    if (text.rfind("prefab:", 0) != 0) return ctx.Expected(kWhat, j);
    if (ctx.linker == nullptr) return ctx.Fail("prefabs cannot be named here");
    // Cuts off the seven characters of "prefab:", so "prefab:enemies/raptor" is linked as
    // "enemies/raptor".
    return ctx.linker->LinkPrefab(std::string_view(text).substr(7), out, ctx);
}

void FieldCodec<PrefabRef>::Write(const PrefabRef& ref, Json& out, WriteContext&) {
    // A prefab read from a text has no path to be named by, so it is written as null, just like an
    // empty reference.
    if (!ref || ref.path().empty()) {
        out = nullptr;
    } else {
        out = "prefab:" + ref.path();
    }
}

}  // namespace engine
