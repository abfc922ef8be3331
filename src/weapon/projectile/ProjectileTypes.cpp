#include "src/weapon/projectile/ProjectileTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/weapon/projectile/BaseProjectile.h"
#include "src/weapon/projectile/GameObjectPool.h"
#include "src/weapon/projectile/PoolKey.h"

namespace Projectile {

void RegisterProjectileTypes(engine::TypeRegistry& registry) {
    registry.Add<BaseProjectile>();
    registry.Add<GameObjectPool>();
    registry.Add<PoolKey>();
}

}  // namespace Projectile
