/*
 * Completes a muzzle's references when it joins a weapon and plays its flash on shots while the
 * part is active.
 */
#include "src/weapon/Muzzle.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/Fields.h"

namespace Weapon {

void Muzzle::Describe(engine::Fields& f) {
    WeaponPart::Describe(f);
    f.Field("muzzleFireEffect", &Muzzle::muzzleFireEffect);
    f.Field("disableParticle", &Muzzle::disableParticle);
    f.Field("muzzles", &Muzzle::muzzles);
}

void Muzzle::SetWeaponRoot(WeaponRoot& weapon) {
    WeaponPart::SetWeaponRoot(weapon);
    // A flash set beforehand is kept; the search only fills a gap.
    if (!muzzleFireEffect) muzzleFireEffect = gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    // A muzzle without points of its own shoots from its own position.
    if (muzzles.empty()) muzzles.emplace_back(&transform());
}

void Muzzle::OnWeaponFired(glm::vec3) {
    // A variant that is not shown must not flash when the weapon fires.
    if (!_isPartActive) return;
    if (engine::ParticleSystem* flash = muzzleFireEffect.Get()) flash->Play();
}

}  // namespace Weapon
