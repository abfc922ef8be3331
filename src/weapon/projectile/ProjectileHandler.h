#pragma once
#include <array>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/PrefabRef.h"
#include "engine/serial/TypeRegistry.h"
#include "src/weapon/projectile/BaseProjectile.h"
#include "src/weapon/projectile/IProjectileHandler.h"
#include "src/weapon/projectile/ProjectileKey.h"

namespace engine {
class GameObject;
}

namespace Projectile {

/// The level scene's projectile handler: spawns pooled clones of the template whose key the shot
/// names, places them at the muzzles and fires them. A key without a template is reported once (by
/// key name) and launches nothing.
class ProjectileHandler : public engine::Component, public IProjectileHandler {
public:
    PRIMAL_COMPONENT(ProjectileHandler);

    /// One template per key (the first one with a key wins).
    std::vector<engine::PrefabRef> pfProjectiles;

    ProjectileHandler() = default;
    ProjectileHandler(const ProjectileHandler& other) : engine::Component(other), pfProjectiles(other.pfProjectiles) {}

    void Awake() override;

    void FireAt(const glm::vec3& spawn, const glm::vec3& target, const ProjectileArgs& projectileArgs) override;
    void FireAt(std::span<const glm::vec3> spawn, std::span<const glm::vec3> target,
                const ProjectileArgs& projectileArgs) override;
    void FireAt(std::span<engine::Transform* const> spawn, const glm::vec3& target,
                const ProjectileArgs& projectileArgs) override;
    void FireAt(std::span<engine::Transform* const> spawn, std::span<const glm::vec3> target,
                const ProjectileArgs& projectileArgs) override;
    void FireAt(std::span<engine::Transform* const> spawn, const glm::vec3& target,
                const ProjectileArgs& projectileArgs, int extraDamage, float scaleOverride) override;
    void FireAt_ChargeOrb(std::span<engine::Transform* const> spawn, const glm::vec3& target,
                          const ProjectileArgs& projectileArgs, int extraDamage, float scaleOverride,
                          float orbProgress) override;

    /// Warms the pool for the current weapon: trunc(6 / fireCooldown × firstMuzzleProjectileCount) idle
    /// clones of the normal projectile (about six seconds of continuous fire) and 4 rockets. The weapon
    /// side calls it when the weapon is known.
    void WarmUp(ProjectileKey normalKey, float fireCooldown, int firstMuzzleProjectileCount, ProjectileKey rocketKey);

    /// The template object for a key, or null.
    engine::GameObject* TemplateFor(ProjectileKey key);
    /// The projectile fired last (tests and the bench follow it), or null.
    BaseProjectile* lastFired() const { return _lastFired.Get(); }

    static constexpr int kMaxWarmCount = 1024;

    static void Describe(engine::Fields& f);

private:
    static constexpr std::size_t kKeyCount = 15;
    void BuildTable();
    bool Launch(const glm::vec3& spawn, const glm::vec3& target, const ProjectileArgs& args, const float* scale,
                const float* orbProgress);

    std::array<engine::Ref<engine::GameObject>, kKeyCount> _templates{};
    std::array<bool, kKeyCount> _reported{};
    bool _tableBuilt = false;
    engine::Ref<BaseProjectile> _lastFired;
};

}  // namespace Projectile
