#pragma once
#include <span>

#include <glm/vec3.hpp>

#include "src/weapon/projectile/ProjectileArgs.h"

namespace engine {
class Transform;
}

namespace Projectile {

/// Turns a shot into projectiles: every operation launches `projectileAmount` projectiles, projectile i
/// taking element i modulo the length of every list it is given. The weapons talk to this interface
/// only; the level scene's projectile handler implements it.
class IProjectileHandler {
public:
    virtual ~IProjectileHandler() = default;

    /// From one point at one point.
    virtual void FireAt(const glm::vec3& spawn, const glm::vec3& target, const ProjectileArgs& projectileArgs) = 0;
    /// From points at points; refused when either list is shorter than the projectile amount.
    virtual void FireAt(std::span<const glm::vec3> spawn, std::span<const glm::vec3> target,
                        const ProjectileArgs& projectileArgs) = 0;
    /// From the current positions of transforms at one point.
    virtual void FireAt(std::span<engine::Transform* const> spawn, const glm::vec3& target,
                        const ProjectileArgs& projectileArgs) = 0;
    /// From transforms at points; refused when either list is shorter than the projectile amount.
    virtual void FireAt(std::span<engine::Transform* const> spawn, std::span<const glm::vec3> target,
                        const ProjectileArgs& projectileArgs) = 0;
    /// From transforms at one point, with extra damage on the shot and a uniform scale on each projectile.
    virtual void FireAt(std::span<engine::Transform* const> spawn, const glm::vec3& target,
                        const ProjectileArgs& projectileArgs, int extraDamage, float scaleOverride) = 0;
    /// As above, for the charge gun's orb: `orbProgress` (0..1) sets its charge colours.
    virtual void FireAt_ChargeOrb(std::span<engine::Transform* const> spawn, const glm::vec3& target,
                                  const ProjectileArgs& projectileArgs, int extraDamage, float scaleOverride,
                                  float orbProgress) = 0;
};

}  // namespace Projectile
