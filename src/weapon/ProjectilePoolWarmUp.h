#pragma once
#include "src/weapon/projectile/ProjectileKey.h"

namespace Projectile {
class IProjectileHandler;
}

namespace Weapon {

/// What the projectile pool is warmed with for a freshly instantiated weapon: about six seconds of
/// continuous fire of its normal projectile, plus a few rockets.
struct ProjectileWarmUpRequest {
    Projectile::ProjectileKey normalKey = Projectile::ProjectileKey::NONE;
    float fireCooldown = 0;
    /// Projectiles per shot of the first muzzle level.
    int firstMuzzleProjectileCount = 1;
    Projectile::ProjectileKey rocketKey = Projectile::ProjectileKey::NONE;
};

/// The one place the gun controller asks the projectile handler to warm its pool.
void RequestProjectilePoolWarmUp(Projectile::IProjectileHandler& handler, const ProjectileWarmUpRequest& request);

}  // namespace Weapon
