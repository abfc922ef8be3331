/*
 * Mirrors a weapon's part choice onto a second set of parts by listening to the weapon's events.
 * Awake groups the parts by slot and subscribes; after that each activation event picks the
 * variant with the same index, stance events hide and show the whole object, and shots play the
 * flash. The weapon it subscribed to is remembered separately so that the same one is left on
 * destruction.
 */
#include "src/weapon/WeaponPartMimic.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/serial/Fields.h"
#include "engine/serial/LoadAids.h"
#include "src/weapon/WeaponPart.h"
#include "src/weapon/WeaponRoot.h"

namespace Weapon {

void WeaponPartMimic::Describe(engine::Fields& f) {
    f.Field("weaponRoot", &WeaponPartMimic::weaponRoot);
    f.Field("weaponParts", &WeaponPartMimic::weaponParts);
    f.Field("weaponFireParticle", &WeaponPartMimic::weaponFireParticle);
    f.Field("disableMimicFire", &WeaponPartMimic::disableMimicFire);
}

void WeaponPartMimic::Awake() {
    engine::FillFromChildrenIfEmpty(weaponParts, gameObject(), true);
    _cachedWeaponParts.clear();
    // The order within a slot becomes the variant index, so it must match the order of the
    // weapon's own parts.
    for (auto& ref : weaponParts)
        if (WeaponPart* part = ref.Get()) _cachedWeaponParts[part->weaponPartType].push_back(part);
    // The search starts at the parent, so a weapon on this very object is not picked up.
    if (!weaponRoot && gameObject().parent() != nullptr)
        weaponRoot = gameObject().parent()->GetComponentInParent<WeaponRoot>(true);
    WeaponRoot* weapon = weaponRoot.Get();
    if (weapon == nullptr) return;
    weapon->OnWeaponPartActivated.Add(this, &WeaponPartMimic::OnPartActivated);
    weapon->OnUpgradeStanceEntered.Add(this, &WeaponPartMimic::OnStanceEntered);
    weapon->OnUpgradeStanceExit.Add(this, &WeaponPartMimic::OnStanceExit);
    if (!disableMimicFire) weapon->OnWeaponFired.Add(this, &WeaponPartMimic::OnFired);
    _subscribed = weapon;
}

void WeaponPartMimic::OnDestroy() { Unsubscribe(); }

void WeaponPartMimic::Unsubscribe() {
    // Uses the remembered weapon rather than weaponRoot, which is public and may have been pointed
    // elsewhere since Awake.
    WeaponRoot* weapon = _subscribed.Get();
    if (weapon == nullptr) return;
    weapon->OnWeaponPartActivated.Remove(this, &WeaponPartMimic::OnPartActivated);
    weapon->OnUpgradeStanceEntered.Remove(this, &WeaponPartMimic::OnStanceEntered);
    weapon->OnUpgradeStanceExit.Remove(this, &WeaponPartMimic::OnStanceExit);
    weapon->OnWeaponFired.Remove(this, &WeaponPartMimic::OnFired);
    _subscribed = nullptr;
}

void WeaponPartMimic::OnPartActivated(WeaponPartType type, int index) {
    auto it = _cachedWeaponParts.find(type);
    if (it == _cachedWeaponParts.end()) return;
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        WeaponPart* part = it->second[i];
        // An index of -1 matches no variant, so the whole slot goes dark.
        if (static_cast<int>(i) == index) {
            part->ActivatePart();
        } else if (part->gameObject().activeSelf()) {
            // Switches the object off directly instead of calling DisablePart, which lets
            // subclasses animate the exit.
            part->gameObject().SetActive(false);
        }
    }
}

// The subscriptions stay in place while the object is inactive, so the exit event can bring it
// back.
void WeaponPartMimic::OnStanceEntered() { gameObject().SetActive(false); }
void WeaponPartMimic::OnStanceExit() { gameObject().SetActive(true); }

void WeaponPartMimic::OnFired(glm::vec3) {
    if (engine::ParticleSystem* particle = weaponFireParticle.Get()) particle->Play();
}

}  // namespace Weapon
