#pragma once
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Projectile {

/// Area damage of rockets, meteors and sticky bombs.
class ExplosiveDamage {
public:
    /// Colliders considered per explosion (the nearest are not preferred: the query's order decides).
    static constexpr int kMaxColliders = 64;

    /// Hits every live damageable whose collider overlaps the sphere, with fall-off
    /// f = 1 − distance / damageRadius × damageFallOffScale (distance to the centre of the collider's
    /// shape): nothing for f ≤ 0, trunc(damageOnExplosion) for f > 1, else trunc(f × damageOnExplosion).
    /// With `ignoreSameSources` each target (all its pieces share SourceObjectHash) is hit once, through
    /// its nearest piece; without it every damageable object is hit once. Pieces that refuse explosive
    /// damage (heads) are passed over. Returns the number of hits dealt. Allocates nothing after the
    /// first explosion at a given nesting depth (an explosion set off by another's damage nests).
    static int Apply(engine::World& world, const glm::vec3& origin, float damageOnExplosion, float damageRadius,
                     float damageFallOffScale, engine::GameObject* source, bool ignoreSameSources);
};

}  // namespace Projectile
