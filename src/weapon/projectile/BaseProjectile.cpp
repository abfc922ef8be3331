/*
 * Supplies the empty launch and the two described fields that bullet and flame projectiles build
 * on.
 */
#include "src/weapon/projectile/BaseProjectile.h"

namespace Projectile {

void BaseProjectile::Fire(const glm::vec3&, ProjectileArgs) {}

void BaseProjectile::Describe(engine::Fields& f) {
    f.Field("key", &BaseProjectile::key);
    f.Field("extraBoxDamage", &BaseProjectile::extraBoxDamage).Range(0, 1000);
}

}  // namespace Projectile
