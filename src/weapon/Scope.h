#pragma once
#include "engine/anim/ParticleSystem.h"
#include "src/weapon/WeaponPart.h"

namespace Weapon {

/// A scope variant: sets the spread of the shots. Flies in from above.
class Scope : public WeaponPart {
public:
    PRIMAL_COMPONENT(Scope);
    static void Describe(engine::Fields& f);

    Scope() { weaponPartType = WeaponPartType::SCOPE; }

    engine::Ref<engine::ParticleSystem> disableParticle;

    bool isPartActive() const override { return _isPartActive; }
    void ActivateWithAnimation() override { FlyIn({0, kFlyInDistance, 0}); }
    void ActivatePart() override { ShowAtRest(); }
    void DisablePart() override { DropOff(false, disableParticle.Get()); }
};

}  // namespace Weapon
