#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "src/weapon/WeaponRoot.h"

namespace engine {
class ParticleSystem;
}

namespace Weapon {

/// The charge gun: a press charges an orb, the release fires it. Damage and orb size follow the
/// charge: the perfect window adds `maxDamage`, an over-charge `middleDamage`, an under-charge
/// `minDamage`; a tap under 0.2 s fires nothing. Rockets leave while the press is held.
class ChargeWeaponRoot : public WeaponRoot {
public:
    PRIMAL_COMPONENT(ChargeWeaponRoot);
    static void Describe(engine::Fields& f);

    /// Seconds of charge below which a release fires nothing.
    static constexpr float kMinCharge = 0.2f;

    ChargeWeaponRoot();
    ChargeWeaponRoot(const ChargeWeaponRoot& other);

    /// The orb's shot arguments per muzzle level.
    std::vector<Projectile::ProjectileArgs> projectilePerMuzzle;
    engine::Ref<engine::ParticleSystem> chargeParticle;
    engine::Ref<engine::ParticleSystem> maxChargeTimeParticle;
    /// Orb scale per muzzle level.
    std::vector<float> scalePerMuzzle;
    /// The perfect-charge window, seconds (x..y).
    glm::vec2 validChargeFireTime{1.0f, 1.5f};
    float maxChargeTime = 2.5f;
    int maxDamage = 100;
    int middleDamage = 40;
    int minDamage = 0;
    float chargeTimeParticleScaleRatio = 1;
    float particleMuzzleIndexScaleRatio = 0.25f;

    float chargeTime() const { return _chargeTime; }
    bool isPressingDown() const { return _isPressingDown; }
    /// The extra damage a release with this much charge adds.
    int ExtraDamageFor(float chargeSeconds) const;
    bool IsPerfect(float chargeSeconds) const;
    /// The orb scale now: grows until the window closes, shrinks after it.
    float CurrentOrbScale() const;
    /// The charge effect's scale now ((-s, s, s); 0 while a rocket is up).
    glm::vec3 chargeEffectScale() const { return _chargeEffectScale; }

    void Fire(glm::vec3 point) override;
    void SetWeaponConfig(WeaponPartType weaponPartType, int partIndex) override;
    void CancelFire() override;
    void OnTapDown(glm::vec3 point) override;
    void OnTapUp(glm::vec3 point) override;
    void OnTapHold(glm::vec3 point) override;

    void Update() override;

private:
    int MuzzleLevel() const;
    float _chargeTime = 0;
    bool _isPressingDown = false;
    glm::vec3 _chargeEffectScale{0};
};

}  // namespace Weapon
