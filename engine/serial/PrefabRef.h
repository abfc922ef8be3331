#pragma once
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/serial/Fields.h"

namespace engine {

class GameObject;
class Prefab;
class Transform;
class World;

/// A loaded object template ("prefab:enemies/raptor" in content). Instantiating copies the template's
/// tree into the world; references inside the copy point at the copy.
class PrefabRef {
public:
    PrefabRef() = default;
    explicit PrefabRef(std::shared_ptr<const Prefab> prefab);

    explicit operator bool() const { return _prefab != nullptr; }
    const Prefab* get() const { return _prefab.get(); }
    const std::shared_ptr<const Prefab>& shared() const { return _prefab; }
    /// Path under content/prefabs without ".json" (empty for an empty reference).
    const std::string& path() const;

    /// A new copy in the world's active scene (or under `parent`); null with an error line when the
    /// reference is empty or the template failed to load. A root copy is named "<name>(Clone)".
    GameObject* Instantiate(World& world, Transform* parent = nullptr) const;
    GameObject* Instantiate(World& world, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr) const;
    /// The copy's first component of type T (null when there is none).
    template <class T>
    T* Instantiate(World& world, Transform* parent = nullptr) const {
        GameObject* copy = Instantiate(world, parent);
        return copy != nullptr ? copy->GetComponent<T>() : nullptr;
    }
    /// The world's template object itself (inactive, outside every scene); built on first use.
    GameObject* Template(World& world) const;

    bool operator==(const PrefabRef& other) const { return _prefab == other._prefab; }

private:
    std::shared_ptr<const Prefab> _prefab;
};

template <>
struct FieldCodec<PrefabRef> {
    static bool Read(const Json& j, PrefabRef& out, ReadContext& ctx);
    static void Write(const PrefabRef& ref, Json& out, WriteContext& ctx);
};

}  // namespace engine
