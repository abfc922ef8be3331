#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "src/weapon/projectile/ProjectileArgs.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
class Random;
}  // namespace engine
namespace Target {
class IDamageable;
}

namespace Projectile {

/// Pieces shared by the projectile kinds.
struct ProjectileCommon {
    /// The damageable on the collider's object or its parents, or null.
    static Target::IDamageable* DamageableInParents(const engine::GameObject& object);
    /// Bullet and flame spread: dir + ((dir × up)·ex + up·ey)·r, not renormalised.
    static glm::vec3 SpreadDirection(const glm::vec3& from, const glm::vec3& target, const ProjectileArgs& args,
                                     engine::Random& random);
    /// Rotation whose +Z points along `direction` (identity for a zero vector).
    static glm::quat FacingRotation(const glm::vec3& direction);
    /// Plays an effect at a point, facing `normal` when it is not zero.
    static void PlayEffect(engine::ParticleSystem* effect, const glm::vec3& position, const glm::vec3& normal);
};

}  // namespace Projectile
