#include "src/weapon/StickyBombGripOverride.h"

#include "engine/core/GameObject.h"
#include "engine/serial/Fields.h"
#include "src/weapon/WeaponRoot.h"

namespace Weapon {

void StickyBombGripOverride::Describe(engine::Fields& f) { f.Field("grip", &StickyBombGripOverride::grip); }

void StickyBombGripOverride::Awake() {
    _weaponRoot = gameObject().GetComponentInParent<WeaponRoot>(true);
    if (WeaponRoot* weapon = _weaponRoot.Get())
        weapon->OnWeaponPartActivated.Add(this, &StickyBombGripOverride::OnPartActivated);
}

void StickyBombGripOverride::OnDestroy() {
    if (WeaponRoot* weapon = _weaponRoot.Get())
        weapon->OnWeaponPartActivated.Remove(this, &StickyBombGripOverride::OnPartActivated);
}

// Only the launcher slot decides: another slot's upgrade must not bring the grip back through a
// mounted launcher.
void StickyBombGripOverride::OnPartActivated(WeaponPartType type, int index) {
    if (type != WeaponPartType::LAUNCHER) return;
    if (engine::GameObject* g = grip.Get()) g->SetActive(index <= 0);
}

}  // namespace Weapon
