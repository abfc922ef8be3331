#pragma once
#include "engine/anim/ParticleSystem.h"
#include "src/weapon/WeaponPart.h"

namespace Weapon {

/// A launcher variant: sets the rockets per magazine. Flies in from below; drops straight down.
class Launcher : public WeaponPart {
public:
    PRIMAL_COMPONENT(Launcher);
    static void Describe(engine::Fields& f);

    Launcher() { weaponPartType = WeaponPartType::LAUNCHER; }

    engine::Ref<engine::ParticleSystem> disableParticle;

    bool isPartActive() const override { return _isPartActive; }
    void ActivateWithAnimation() override { FlyIn({0, -kFlyInDistance, 0}); }
    void ActivatePart() override { ShowAtRest(); }
    void DisablePart() override { DropOff(true, disableParticle.Get()); }
};

}  // namespace Weapon
