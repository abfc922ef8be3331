/*
 * Registers the weapon types with the content registry in one function. Each is passed as a
 * template argument, so its header is included above, and a new type needs both its include and
 * its Add line here.
 */
#include "src/weapon/WeaponTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/weapon/HoldButton.h"
#include "src/weapon/Launcher.h"
#include "src/weapon/Magazine.h"
#include "src/weapon/Muzzle.h"
#include "src/weapon/PlayerGunController.h"
#include "src/weapon/PlayerTapHit.h"
#include "src/weapon/PlayerTapHitDetector.h"
#include "src/weapon/Scope.h"
#include "src/weapon/StickyBombGripOverride.h"
#include "src/weapon/ToggleWeaponSkin.h"
#include "src/weapon/UpgradeSlotUIRef.h"
#include "src/weapon/WeaponCharmAttachPoint.h"
#include "src/weapon/WeaponConfig.h"
#include "src/weapon/WeaponPart.h"
#include "src/weapon/WeaponPartMimic.h"
#include "src/weapon/WeaponRoot.h"
#include "src/weapon/WeaponShowcase.h"
#include "src/weapon/WeaponSkinConfig.h"
#include "src/weapon/WeaponSkinSetter.h"

namespace Weapon {

void RegisterWeaponTypes(engine::TypeRegistry& r) {
    r.Add<PlayerTapHitDetector>();
    r.Add<PlayerTapHit>();
    r.Add<PlayerGunController>();
    r.Add<WeaponRoot>();
    r.Add<WeaponShowcase>();
    r.Add<WeaponPart>();
    r.Add<Muzzle>();
    r.Add<Scope>();
    r.Add<Magazine>();
    r.Add<Launcher>();
    r.Add<WeaponPartMimic>();
    r.Add<StickyBombGripOverride>();
    r.Add<UpgradeSlotUIRef>();
    r.Add<WeaponCharmAttachPoint>();
    r.Add<WeaponCharmAttachment>();
    // The base setter, whose SetSkin does nothing, is registered beside the derived one, so each
    // is a type in its own right.
    r.Add<WeaponSkinSetter>();
    r.Add<DefaultWeaponSkinSetter>();
    r.Add<UI::ToggleWeaponSkin>();
    r.Add<UI::HoldButton>();
    r.Add<Config::WeaponConfig>();
    // This one is a plain configuration class and not a component, yet it goes through the same
    // Add.
    r.Add<Config::WeaponSkinConfig>();
}

}  // namespace Weapon
