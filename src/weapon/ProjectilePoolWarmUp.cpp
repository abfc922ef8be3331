#include "src/weapon/ProjectilePoolWarmUp.h"

#include "src/weapon/projectile/IProjectileHandler.h"

namespace Weapon {

void RequestProjectilePoolWarmUp(Projectile::IProjectileHandler& handler, const ProjectileWarmUpRequest& request) {
    // MERGE: connect to the projectile handler's pool warm-up once it lands:
    //   static_cast<Projectile::ProjectileHandler&>(handler).WarmUp(request.normalKey, request.fireCooldown,
    //       request.firstMuzzleProjectileCount, request.rocketKey);
    // (or handler.WarmUp(...) if WarmUp joins IProjectileHandler).
    (void)handler;
    (void)request;
}

}  // namespace Weapon
