/*
 * Builds up charge while the press is held and spends it on one orb at release. OnTapHold fills
 * the charge time, OnTapUp calls Fire, and Fire turns the time into extra damage, orb scale and a
 * perfect flag before setting it back to zero. Update only shows the state: it reads the same
 * charge time to run the particles, shake the gun and size the charge effect. A rocket that is
 * next in line bypasses the charge and is fired from the hold itself.
 */
#include "src/weapon/kinds/ChargeWeaponRoot.h"

#include <algorithm>
#include <span>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serial/Fields.h"
#include "src/core/GameSignals.h"
#include "src/weapon/WeaponConfig.h"
#include "src/weapon/projectile/IProjectileHandler.h"

namespace Weapon {

namespace {
WeaponRoot::CycleTiming ChargeTiming() {
    WeaponRoot::CycleTiming t;
    t.boltOnRealTime = true;
    t.boltAnimDelay = 0.3f;
    t.boltTail = 0.2f;
    return t;
}
}  // namespace

void ChargeWeaponRoot::Describe(engine::Fields& f) {
    WeaponRoot::Describe(f);
    f.Field("projectilePerMuzzle", &ChargeWeaponRoot::projectilePerMuzzle);
    f.Field("chargeParticle", &ChargeWeaponRoot::chargeParticle);
    f.Field("maxChargeTimeParticle", &ChargeWeaponRoot::maxChargeTimeParticle);
    f.Field("scalePerMuzzle", &ChargeWeaponRoot::scalePerMuzzle);
    f.Field("validChargeFireTime", &ChargeWeaponRoot::validChargeFireTime);
    f.Field("maxChargeTime", &ChargeWeaponRoot::maxChargeTime).Range(0.01, 60);
    f.Field("maxDamage", &ChargeWeaponRoot::maxDamage);
    f.Field("middleDamage", &ChargeWeaponRoot::middleDamage);
    f.Field("minDamage", &ChargeWeaponRoot::minDamage);
    f.Field("chargeTimeParticleScaleRatio", &ChargeWeaponRoot::chargeTimeParticleScaleRatio);
    f.Field("particleMuzzleIndexScaleRatio", &ChargeWeaponRoot::particleMuzzleIndexScaleRatio);
}

ChargeWeaponRoot::ChargeWeaponRoot() { _timing = ChargeTiming(); }

ChargeWeaponRoot::ChargeWeaponRoot(const ChargeWeaponRoot& other)
    : WeaponRoot(other),
      projectilePerMuzzle(other.projectilePerMuzzle),
      chargeParticle(other.chargeParticle),
      maxChargeTimeParticle(other.maxChargeTimeParticle),
      scalePerMuzzle(other.scalePerMuzzle),
      validChargeFireTime(other.validChargeFireTime),
      maxChargeTime(other.maxChargeTime),
      maxDamage(other.maxDamage),
      middleDamage(other.middleDamage),
      minDamage(other.minDamage),
      chargeTimeParticleScaleRatio(other.chargeTimeParticleScaleRatio),
      particleMuzzleIndexScaleRatio(other.particleMuzzleIndexScaleRatio) {
    _timing = ChargeTiming();
}

int ChargeWeaponRoot::MuzzleLevel() const {
    // A negative stored level counts as level 0, which keeps the result usable as an index.
    return std::max(0, activatedWeaponParts[static_cast<std::size_t>(WeaponPartType::MUZZLE)]);
}

void ChargeWeaponRoot::OnTapDown(glm::vec3) { _isPressingDown = true; }

void ChargeWeaponRoot::OnTapHold(glm::vec3 point) {
    if (_isReloading) return;
    // Fire is asked for on every held frame here; its check against the next valid fire time
    // spaces the rockets out.
    if (isNextProjectileRocket()) {
        Fire(point);
        return;
    }
    _chargeTime = std::clamp(_chargeTime + time().deltaTime, 0.f, maxChargeTime);
}

void ChargeWeaponRoot::OnTapUp(glm::vec3 point) {
    WeaponRoot::OnTapUp(point);
    // The flag has to drop before Fire, which refuses an orb while the press is down. The charge
    // is cleared after it, so a release refused by the cooldown or a reload loses its charge
    // instead of keeping it for the next press.
    _isPressingDown = false;
    Fire(point);
    _chargeTime = 0;
}

bool ChargeWeaponRoot::IsPerfect(float t) const { return validChargeFireTime.x < t && t < validChargeFireTime.y; }

int ChargeWeaponRoot::ExtraDamageFor(float t) const {
    // With the default values, 1.2 seconds adds 100, 2.0 seconds adds 40 and 0.5 seconds adds 0.
    if (IsPerfect(t)) return maxDamage;
    if (t > validChargeFireTime.y) return middleDamage;
    if (t < validChargeFireTime.x) return minDamage;
    return 0;
}

float ChargeWeaponRoot::CurrentOrbScale() const {
    const float t = _chargeTime;
    const float m = maxChargeTime;
    const float y = validChargeFireTime.y;
    // Before the window closes the scale is t / y, so 0.75 of 1.5 seconds gives 0.5. After that it
    // is (2y - t) / m: with y = 1.5 and m = 2.5 it drops to 0.6 at 1.5 seconds and shrinks to 0.2
    // at full charge.
    const float base = t < y ? (y > 0 ? t / y : 1) : y / m - (t / m - y / m);
    const int level = MuzzleLevel();
    // A level beyond the end of the list uses a factor of 1.
    const float perMuzzle = level < static_cast<int>(scalePerMuzzle.size()) ? scalePerMuzzle[static_cast<std::size_t>(level)] : 1;
    return base * (particleMuzzleIndexScaleRatio * static_cast<float>(level) + 1) * perMuzzle;
}

void ChargeWeaponRoot::Fire(glm::vec3 point) {
    const bool rocketUp = isNextProjectileRocket();
    if (GameTime() < _nextValidFireTime || _isReloading || (_isPressingDown && !rocketUp)) return;
    // A charge that is too short is dropped before BeginShot, so it starts no shot cycle and sends
    // no signals.
    if (!rocketUp && _chargeTime < kMinCharge) {
        _chargeTime = 0;
        return;
    }
    BeginShot(true);
    SnapToRest();
    bool perfect = false;
    if (isCurrentProjectileRocket()) {
        LaunchRocket(point);
    } else if (_projectileHandler != nullptr) {
        const float t = _chargeTime;
        perfect = IsPerfect(t);
        const int level = MuzzleLevel();
        // A level past the end uses the last entry: with three entries, level 5 takes index 2. An
        // empty list falls back to the weapon's common arguments.
        const Projectile::ProjectileArgs& args =
            projectilePerMuzzle.empty()
                ? projectileArgs
                : projectilePerMuzzle[static_cast<std::size_t>(std::min(level, static_cast<int>(projectilePerMuzzle.size()) - 1))];
        auto& spawn = MuzzleTransforms();
        _projectileHandler->FireAt_ChargeOrb(std::span<engine::Transform* const>(spawn.data(), spawn.size()), point, args,
                                             ExtraDamageFor(t), CurrentOrbScale(), t / maxChargeTime);
    } else {
        perfect = IsPerfect(_chargeTime);
        LaunchNormal(point);  // reports the missing handler
    }
    // Cleared before the signals go out, so a listener that reads chargeTime() sees 0 and has to
    // rely on the perfect flag it is passed. For a rocket that flag stays false.
    _chargeTime = 0;
    if (_gameSignals != nullptr) {
        _gameSignals->OnPlayerWeaponFired.Invoke();
        _gameSignals->OnPlayerWeaponFiredChargeGun.Invoke(perfect);
    }
    PlayRecoil(true);
    OnWeaponFired.Invoke(point);
    AfterShot(_timing);
}

void ChargeWeaponRoot::SetWeaponConfig(WeaponPartType type, int partIndex) {
    WeaponRoot::SetWeaponConfig(type, partIndex);
    if (type != WeaponPartType::SCOPE || _weaponConfig == nullptr || partIndex < 0) return;
    const auto& config = _weaponConfig->GetWeaponPartConfig(weaponKey, type);
    const auto i = static_cast<std::size_t>(partIndex);
    if (i >= config.overrideProjectileErrorMinMax.size()) return;
    // The scope's spread goes into every muzzle level's entry, because Fire picks the entry by the
    // level at the time of the shot. A part index without an override leaves the entries as they
    // are.
    for (auto& args : projectilePerMuzzle) args.projectileErrorMinMax = config.overrideProjectileErrorMinMax[i];
}

void ChargeWeaponRoot::CancelFire() {
    WeaponRoot::CancelFire();
    _chargeTime = 0;
    _isPressingDown = false;
    _chargeEffectScale = glm::vec3(0);
    // Hides the effect immediately instead of leaving it visible until the next Update.
    if (engine::ParticleSystem* p = chargeParticle.Get()) p->transform().SetLocalScale(glm::vec3(0));
}

void ChargeWeaponRoot::Update() {
    WeaponRoot::Update();
    const bool rocketUp = isNextProjectileRocket();
    const float t = _chargeTime;
    if (engine::ParticleSystem* charge = chargeParticle.Get()) {
        if (rocketUp) {
            if (charge->isPlaying()) charge->Stop();
        } else if (!charge->isPlaying()) {
            charge->Play();
        }
    }
    if (engine::ParticleSystem* peak = maxChargeTimeParticle.Get()) {
        // The peak effect runs from 0.3 seconds before the window to 0.3 after it, which is 0.7 to
        // 1.8 with the defaults. The isPlaying checks keep it from being restarted or stopped
        // again each frame.
        const bool nearWindow = validChargeFireTime.x - 0.3f < t && t < validChargeFireTime.y + 0.3f;
        if (nearWindow && !peak->isPlaying()) peak->Play();
        if (!nearWindow && peak->isPlaying()) peak->Stop();
    }
    if (t > kMinCharge) {
        engine::Random& random = world().random;
        glm::vec3 r(0);
        // Draws points in a cube until one lies inside the unit sphere, so that no direction is
        // favoured. After eight misses the last point is used as it is, which bounds the work per
        // frame.
        for (int tries = 0; tries < 8; ++tries) {
            r = {random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f)};
            if (glm::dot(r, r) <= 1) break;
        }
        const glm::vec3 goal = _awakeLocalPosition + r * t * 0.3f;
        // The shake grows with the charge, reaching 0.3 * t units for r of length 1, or 0.75 at
        // 2.5 seconds. Each frame covers only part of the way, 7 percent at 0.02 seconds, and the
        // clamp prevents overshoot on a long frame.
        const float factor = std::clamp(time().deltaTime * 3.5f, 0.f, 1.f);
        transform().SetLocalPosition(transform().localPosition() + (goal - transform().localPosition()) * factor);
    }
    const float s = CurrentOrbScale() * chargeTimeParticleScaleRatio;
    _chargeEffectScale = rocketUp ? glm::vec3(0) : glm::vec3(-s, s, s);
    if (engine::ParticleSystem* charge = chargeParticle.Get()) charge->transform().SetLocalScale(_chargeEffectScale);
}

}  // namespace Weapon
