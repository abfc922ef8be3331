#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serial/PrefabRef.h"
#include "engine/serial/TypeRegistry.h"

namespace Projectile {

/// Recycles clones of templates (projectiles above all), so steady firing creates nothing. One per
/// scene; a second one removes itself. Idle clones are inactive children of `container`; they are
/// destroyed with the pool. Clones are handed out inactive: the caller places and activates them.
class GameObjectPool : public engine::Component {
public:
    PRIMAL_COMPONENT(GameObjectPool);

    /// Writes the debug lines of Spawn and Pool (off unless a debug tool switches it on).
    static bool canDebug;

    /// Where idle clones wait; this object's own transform when not set.
    engine::Ref<engine::Transform> container;

    void Awake() override;
    void OnDestroy() override;

    /// The pool in use, or null.
    static GameObjectPool* Instance();

    /// An inactive clone of `original`: an idle one when there is one, else a new one (with a warning
    /// line while a pool exists: the pool grew). `usePool` adds the PoolKey that lets it come back.
    static engine::GameObject* Spawn(engine::GameObject& original, bool usePool = true);
    /// The same for a content template; null with an error line when the reference is empty.
    static engine::GameObject* Spawn(engine::World& world, const engine::PrefabRef& prefab, bool usePool = true);
    /// Takes a clone back: deactivates it and keeps it idle; destroys it when it has no PoolKey, its
    /// template is gone or there is no pool. Null, destroyed and already idle clones are left alone.
    static void Pool(engine::GameObject* clone);
    /// Creates `count` idle clones ahead of time.
    static void GeneratePool(engine::GameObject& original, int count);
    static void GeneratePool(engine::World& world, const engine::PrefabRef& prefab, int count);

    /// Idle clones of a template now.
    std::size_t IdleCount(const engine::GameObject& original) const;
    /// Clones of a template this pool created so far.
    int CreatedCount(const engine::GameObject& original) const;

    static void Describe(engine::Fields& f);

private:
    struct Stack {
        std::vector<engine::Ref<engine::GameObject>> idle;
        int created = 0;
    };
    static std::uint64_t KeyOf(const engine::GameObject& original);
    static engine::GameObject& CreateClone(engine::GameObject& original, bool usePool);
    engine::Transform& Container();

    static engine::Ref<GameObjectPool> s_instance;
    std::unordered_map<std::uint64_t, Stack> _dictionary;
};

}  // namespace Projectile
