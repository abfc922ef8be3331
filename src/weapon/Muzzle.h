#pragma once
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "src/weapon/WeaponPart.h"

namespace engine {
class Transform;
}

namespace Weapon {

/// A muzzle variant: the spawn points of normal shots and the muzzle flash. Flies in from ahead.
class Muzzle : public WeaponPart {
public:
    PRIMAL_COMPONENT(Muzzle);
    static void Describe(engine::Fields& f);

    Muzzle() { weaponPartType = WeaponPartType::MUZZLE; }

    /// Flash played on every shot while shown; the first particle system below when not set.
    engine::Ref<engine::ParticleSystem> muzzleFireEffect;
    /// Played when the variant drops off.
    engine::Ref<engine::ParticleSystem> disableParticle;
    /// Spawn points of normal shots (projectile i leaves from point i modulo the count).
    std::vector<engine::Ref<engine::Transform>> muzzles;

    bool isPartActive() const override { return _isPartActive; }
    void SetWeaponRoot(WeaponRoot& weapon) override;
    void OnWeaponFired(glm::vec3 point) override;
    void ActivateWithAnimation() override { FlyIn({0, 0, kFlyInDistance}); }
    void ActivatePart() override { ShowAtRest(); }
    void DisablePart() override { DropOff(false, disableParticle.Get()); }
};

}  // namespace Weapon
