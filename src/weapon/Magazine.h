#pragma once
#include "engine/core/GameObject.h"
#include "src/weapon/WeaponPart.h"

namespace Weapon {

/// A magazine variant: sets the shots per magazine. Flies in from below; is hidden without a drop.
class Magazine : public WeaponPart {
public:
    PRIMAL_COMPONENT(Magazine);
    static void Describe(engine::Fields& f) { WeaponPart::Describe(f); }

    Magazine() { weaponPartType = WeaponPartType::MAGAZINE; }

    void ActivateWithAnimation() override { FlyIn({0, -kFlyInDistance, 0}); }
    void ActivatePart() override { ShowAtRest(); }
    void DisablePart() override {
        _isPartActive = false;
        gameObject().SetActive(false);
    }
};

}  // namespace Weapon
