#pragma once
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/serial/detail/DocumentBuilder.h"

namespace engine {

class Prefab;
struct RefQuery;

/// The templates of one world: each prefab built once, kept inactive under a holder in a scene of
/// its own (no scene search finds them, nothing of them runs). Instantiate copies them.
class PrefabTemplates : public WorldSystem {
public:
    explicit PrefabTemplates(World& world);
    ~PrefabTemplates() override;

    /// The prefab's template root, built on first use; null with an error line when the prefab did not load.
    GameObject* Get(const Prefab& prefab);
    /// A "prefab:" reference: the root itself or its first component that the query accepts (of the
    /// named type when `typeName` is set). Null when there is none.
    Object* Target(const Prefab& prefab, const RefQuery& query, std::string_view typeName);
    /// The prefab whose template root this is, or null.
    const Prefab* PrefabOf(const GameObject& object) const;
    std::size_t templateCount() const { return _built.size(); }

private:
    struct Built {
        std::shared_ptr<const Prefab> prefab;
        GameObject* root = nullptr;
    };

    World& _world;
    std::unique_ptr<Scene> _scene;
    GameObject* _holder = nullptr;
    std::unordered_map<const Prefab*, Built> _built;
};

}  // namespace engine
