/*
 * Adds nine component types to the registry the caller passes in: the bow, charge weapon and
 * double shotgun roots, together with the animation, visual and spin components that go with them,
 * one Add call per type.
 */
#include "src/weapon/kinds/WeaponKindTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/weapon/kinds/BowAnimations.h"
#include "src/weapon/kinds/BowWeaponRoot.h"
#include "src/weapon/kinds/ChargeWeaponRoot.h"
#include "src/weapon/kinds/ChargeWeaponVisuals.h"
#include "src/weapon/kinds/DoubleShotgunRoot.h"

namespace Weapon {

void RegisterWeaponKindTypes(engine::TypeRegistry& r) {
    r.Add<BowWeaponRoot>();
    r.Add<BowArrowAnimation>();
    r.Add<BowHandAnimation>();
    r.Add<ChargeWeaponRoot>();
    r.Add<ChargeWeaponVisuals>();
    r.Add<SpinEffect>();
    r.Add<DoubleShotgunRoot>();
    r.Add<DoubleShotgunAnimation>();
    r.Add<DoubleShotgunReloadAnimation>();
}

}  // namespace Weapon
