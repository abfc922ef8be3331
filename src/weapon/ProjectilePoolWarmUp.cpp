#include "src/weapon/ProjectilePoolWarmUp.h"

#include "src/weapon/projectile/ProjectileHandler.h"

namespace Weapon {

void RequestProjectilePoolWarmUp(Projectile::IProjectileHandler& handler, const ProjectileWarmUpRequest& request) {
    // Only the level scene's handler keeps a pool; a handler of another kind has nothing to warm.
    if (auto* pooled = dynamic_cast<Projectile::ProjectileHandler*>(&handler))
        pooled->WarmUp(request.normalKey, request.fireCooldown, request.firstMuzzleProjectileCount, request.rocketKey);
}

}  // namespace Weapon
