/*
 * Hands its own object to GameObjectPool and registers the template reference as a field.
 */
#include "src/weapon/projectile/PoolKey.h"

#include "src/weapon/projectile/GameObjectPool.h"

namespace Projectile {

void PoolKey::Pool() { GameObjectPool::Pool(&gameObject()); }

void PoolKey::Describe(engine::Fields& f) { f.Field("original", &PoolKey::original); }

}  // namespace Projectile
