/*
 * Registers the pool, the handler and the concrete projectile components with the engine's type
 * registry through a single call.
 */
#include "src/weapon/projectile/ProjectileTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/weapon/projectile/BaseProjectile.h"
#include "src/weapon/projectile/BulletProjectile.h"
#include "src/weapon/projectile/ChargeGunParticleEffect.h"
#include "src/weapon/projectile/FlamethrowerProjectile.h"
#include "src/weapon/projectile/LobbedProjectile.h"
#include "src/weapon/projectile/ProjectileHandler.h"
#include "src/weapon/projectile/StickyBomb.h"
#include "src/weapon/projectile/GameObjectPool.h"
#include "src/weapon/projectile/PoolKey.h"

namespace Projectile {

void RegisterProjectileTypes(engine::TypeRegistry& registry) {
    registry.Add<BaseProjectile>();
    registry.Add<GameObjectPool>();
    registry.Add<PoolKey>();
    registry.Add<BulletProjectile>();
    registry.Add<FlamethrowerProjectile>();
    registry.Add<ArrowProjectile>();
    registry.Add<RocketProjectile>();
    registry.Add<MeteorProjectile>();
    // StickyBomb and OrganicProjectile share one header and the base LobbedProjectile. That base
    // is not added here; its fields reach the registry's users through DescribeLobbed, which both
    // types call from their own Describe.
    registry.Add<StickyBomb>();
    registry.Add<OrganicProjectile>();
    registry.Add<ChargeGunParticleEffect>();
    registry.Add<ProjectileHandler>();
}

}  // namespace Projectile
