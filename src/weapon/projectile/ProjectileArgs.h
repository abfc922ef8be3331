#pragma once
#include <glm/vec2.hpp>

#include "engine/serial/Fields.h"
#include "src/weapon/projectile/ProjectileKey.h"

namespace Projectile {

/// One shot, copied into every projectile it launches.
struct ProjectileArgs {
    ProjectileKey projectileKey = ProjectileKey::NONE;
    /// Damage of the whole shot.
    int baseDamage = 0;
    /// Extra share of the shot's damage each projectile carries.
    float perProjectileDamageRatio = 0;
    /// Explosion radius in world units (exploding kinds).
    float splashRadius = 0;
    /// Units per second.
    float speed = 0;
    /// Random spread: x sideways, y up; y also scales the target jitter of lobbed kinds.
    glm::vec2 projectileError{0};
    /// Range of the random factor applied to the spread.
    glm::vec2 projectileErrorMinMax{1, 1};
    /// Projectiles per shot.
    int projectileAmount = 1;

    /// Damage per projectile: baseDamage / projectileAmount (integer division, 0 for no projectiles)
    /// + trunc(perProjectileDamageRatio × baseDamage × projectileAmount), kept within the int range.
    int damage() const;

    static void Describe(engine::Fields& f);
};

}  // namespace Projectile
