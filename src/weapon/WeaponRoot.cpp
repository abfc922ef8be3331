/*
 * Runs a weapon from tap to projectile and through its reload or bolt cycle, and applies the
 * chosen part variants to its stats. Awake records the rest pose and groups the parts by slot;
 * taps lead to Fire, which checks, counts, launches, plays recoil and then decides on a cycle.
 * Update ends that cycle by comparing stored times with the clock the cycle was started on. The
 * shot count links these steps: it decides which shots are rockets, when the magazine is empty,
 * and goes back to zero when a reload finishes.
 */
#include "src/weapon/WeaponRoot.h"

#include <algorithm>
#include <span>

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Haptics.h"
#include "engine/serial/Fields.h"
#include "engine/serial/LoadAids.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSignals.h"
#include "src/weapon/Muzzle.h"
#include "src/weapon/UpgradeSlotUIRef.h"
#include "src/weapon/WeaponCharmAttachPoint.h"
#include "src/weapon/WeaponConfig.h"
#include "src/weapon/WeaponPart.h"
#include "src/weapon/WeaponPartMimic.h"
#include "src/weapon/projectile/IProjectileHandler.h"

namespace Weapon {

namespace {

// Keeps a list that is already filled, so the call in Awake does nothing after OnAfterLoad has
// found parts.
void FillParts(std::vector<engine::Ref<WeaponPart>>& parts, const engine::GameObject& root) {
    if (!parts.empty()) return;
    engine::FillFromChildrenIfEmpty(parts, root, true);
    // A mimic's variants copy the weapon's choice; the weapon does not drive them itself.
    std::erase_if(parts, [](const engine::Ref<WeaponPart>& p) {
        return p.Get() == nullptr || p->gameObject().GetComponentInParent<WeaponPartMimic>(true) != nullptr;
    });
}

}  // namespace

void WeaponRoot::Describe(engine::Fields& f) {
    f.Field("weaponKey", &WeaponRoot::weaponKey);
    f.Field("weaponParts", &WeaponRoot::weaponParts);
    f.Field("animatedParts", &WeaponRoot::animatedParts);
    f.Field("rocketMuzzle", &WeaponRoot::rocketMuzzle);
    f.Field("impulseSource", &WeaponRoot::impulseSource);
    f.Field("weaponUpgradeStanceRotation", &WeaponRoot::weaponUpgradeStanceRotation);
    f.Field("weaponUpgradeStanceOffset", &WeaponRoot::weaponUpgradeStanceOffset);
    f.Field("weaponStats", &WeaponRoot::weaponStats);
    f.Field("projectileArgs", &WeaponRoot::projectileArgs);
    f.Field("rocketArgs", &WeaponRoot::rocketArgs);
    f.Field("gunAnimator", &WeaponRoot::gunAnimator);
    f.Field("currentMuzzleRef", &WeaponRoot::currentMuzzleRef);
    f.Field("fireOnUp", &WeaponRoot::fireOnUp);
    f.Field("raycastOffset", &WeaponRoot::raycastOffset);
    f.Field("aimAdjustStats", &WeaponRoot::aimAdjustStats);
    f.Field("fireUpValidHoldTime", &WeaponRoot::fireUpValidHoldTime);
}

// Copies the configured fields only. Shot count, timers, injected services and the part cache are
// left out, because Awake and injection set up the copy for itself. A new configured field has to
// be added both here and in Describe.
WeaponRoot::WeaponRoot(const WeaponRoot& other)
    : engine::Component(other),
      engine::di::IInjectable(other),
      weaponKey(other.weaponKey),
      weaponParts(other.weaponParts),
      animatedParts(other.animatedParts),
      rocketMuzzle(other.rocketMuzzle),
      impulseSource(other.impulseSource),
      weaponUpgradeStanceRotation(other.weaponUpgradeStanceRotation),
      weaponUpgradeStanceOffset(other.weaponUpgradeStanceOffset),
      weaponStats(other.weaponStats),
      projectileArgs(other.projectileArgs),
      rocketArgs(other.rocketArgs),
      gunAnimator(other.gunAnimator),
      currentMuzzleRef(other.currentMuzzleRef),
      fireOnUp(other.fireOnUp),
      raycastOffset(other.raycastOffset),
      aimAdjustStats(other.aimAdjustStats),
      fireUpValidHoldTime(other.fireUpValidHoldTime) {}

void WeaponRoot::InjectDependencies(engine::di::Container& container) { container.Call(this, &WeaponRoot::Init); }

// The projectile handler may be null; the launch methods check for it and log. Config and signals
// are checked before use too, so a weapon without injection still runs its cycle.
void WeaponRoot::Init(Projectile::IProjectileHandler* projectileHandler, Config::WeaponConfig& weaponConfig,
                      Signals::GameSignals& gameSignals) {
    _projectileHandler = projectileHandler;
    _weaponConfig = &weaponConfig;
    _gameSignals = &gameSignals;
}

void WeaponRoot::OnAfterLoad() { FillParts(weaponParts, gameObject()); }

void WeaponRoot::Awake() {
    animatedPartsDefaultPos.clear();
    // An empty reference still gets an entry, which keeps both lists aligned by index.
    for (auto& piece : animatedParts)
        animatedPartsDefaultPos.push_back(piece ? TransformHolder::Capture(*piece) : TransformHolder{});
    if (engine::Animator* animator = gunAnimator.Get()) animator->SetEnabled(false);
    // -1 means that no variant has been activated in the slot.
    activatedWeaponParts.fill(-1);
    _awakeLocalPosition = transform().localPosition();
    _awakeLocalRotation = transform().localRotation();
    FillParts(weaponParts, gameObject());
    _cachedWeaponParts.clear();
    // The list order sets the variant index within each slot: the second MUZZLE part found is
    // upgrade level 1.
    for (auto& ref : weaponParts) {
        WeaponPart* part = ref.Get();
        if (part == nullptr) continue;
        part->SetWeaponRoot(*this);
        _cachedWeaponParts[part->weaponPartType].push_back(part);
    }
    _muzzleBuffer.reserve(8);
}

void WeaponRoot::Start() {}

engine::Camera* WeaponRoot::MainCamera() const { return engine::Camera::main(world()); }

engine::TweenSystem& WeaponRoot::tweens() const { return world().GetSystem<engine::TweenSystem>(); }
// Game time slows with the game while real time does not. Cooldowns use the former and reloads the
// latter, so a time stored from one must never be compared with the other.
double WeaponRoot::GameTime() const { return time().time; }
double WeaponRoot::RealTime() const { return time().unscaledTime; }

// ---- stances and input ----

void WeaponRoot::OnEnterUpgradeStance() {
    ResetAnimatedPartsToDefaultPlace();
    OnUpgradeStanceEntered.Invoke();
}

void WeaponRoot::OnExitUpgradeStance() {
    ResetAnimatedPartsToDefaultPlace();
    OnUpgradeStanceExit.Invoke();
}

// Restores the pose only; the shot count, the cooldown and a running reload are left as they are.
void WeaponRoot::CancelFire() { ResetAnimation(); }

void WeaponRoot::OnTapDown(glm::vec3 point) {
    if (!fireOnUp) Fire(point);
}

void WeaponRoot::OnTapUp(glm::vec3 point) {
    // In this mode the release is the shot; otherwise the shot came on the press and the release
    // only reports that firing stopped.
    if (fireOnUp) {
        Fire(point);
    } else {
        OnWeaponStoppedFire.Invoke();
    }
}

void WeaponRoot::OnTapHold(glm::vec3 point) {
    // Added before Fire is called, so the current frame already counts towards the required hold
    // time.
    _holdTime += time().deltaTime;
    if (weaponStats.isAutomatic) Fire(point);
}

// ---- the shot ----

bool WeaponRoot::RefusesShot() {
    // The reload check comes before the empty-magazine check below; otherwise each tap during a
    // reload would start it over.
    if (GameTime() < _nextValidFireTime || _isReloading || _holdTime < fireUpValidHoldTime) return true;
    // Two requests in one frame (press and hold arrive together) are one shot, even without a cooldown.
    if (time().frameCount == _lastShotFrame) return true;
    // The magazine may have emptied without a reload (a smaller magazine part mid-magazine): reload
    // instead of firing a shot that is not there.
    if (shouldReload()) {
        BeginReload(_timing);
        return true;
    }
    return false;
}

void WeaponRoot::BeginShot(bool hapticRateLimit) {
    const double real = RealTime();
    // The rate limit uses real time, so rapid fire does not pulse more often in slow motion or at
    // full speed.
    if (!hapticRateLimit || real > _nextValidHapticTime) {
        engine::Haptics::Pulse(engine::HapticStrength::Medium);
        _nextValidHapticTime = real + kHapticInterval;
    }
    CameraImpulse(1);
    _nextValidFireTime = GameTime() + weaponStats.fireCooldown;
    // Counted before the launch, so the first shot of a magazine is number 1 when the rocket check
    // reads it.
    ++_weaponShotAmount;
    _lastShotFrame = static_cast<int>(time().frameCount);
}

// The order matters: the shot is counted before the projectile type is chosen, the pose is reset
// before muzzle positions are read, and the magazine is checked last, so listeners hear of the
// shot before any reload starts.
void WeaponRoot::Fire(glm::vec3 point) {
    if (RefusesShot()) return;
    _holdTime = 0;
    BeginShot(true);
    // Removes what is left of the previous recoil; without it rapid shots would leave from a
    // kicked pose and the kicks would add up.
    SnapToRest();
    if (isCurrentProjectileRocket()) {
        LaunchRocket(point);
    } else {
        LaunchNormal(point);
    }
    if (_gameSignals != nullptr) _gameSignals->OnPlayerWeaponFired.Invoke();
    PlayRecoil(false);
    OnWeaponFired.Invoke(point);
    AfterShot(_timing);
}

void WeaponRoot::SnapToRest() {
    tweens().Kill(transform());
    transform().SetLocalPosition(_awakeLocalPosition);
    transform().SetLocalRotation(_awakeLocalRotation);
}

// Returns a shared buffer that the next call overwrites, so callers must not hold on to it.
std::vector<engine::Transform*>& WeaponRoot::MuzzleTransforms() {
    _muzzleBuffer.clear();
    for (auto& ref : currentMuzzleRef)
        if (engine::Transform* t = ref.Get()) _muzzleBuffer.push_back(t);
    // Without a muzzle the shot leaves from the weapon itself rather than from nowhere.
    if (_muzzleBuffer.empty()) _muzzleBuffer.push_back(&transform());
    return _muzzleBuffer;
}

void WeaponRoot::LaunchRocket(const glm::vec3& point) {
    // Logged once per weapon. The shot has already been counted by now, so it still costs
    // ammunition and cooldown and still plays recoil.
    if (_projectileHandler == nullptr) {
        if (!_warnedNoHandler)
            engine::Debug::LogError("WeaponRoot '" + gameObject().name + "': no projectile handler, the shot launches nothing");
        _warnedNoHandler = true;
        return;
    }
    // Without a rocket muzzle the rocket leaves from the weapon's own position.
    const engine::Transform* from = rocketMuzzle ? rocketMuzzle.Get() : &transform();
    _projectileHandler->FireAt(from->position(), point, rocketArgs);
}

void WeaponRoot::LaunchNormal(const glm::vec3& point) {
    if (_projectileHandler == nullptr) {
        if (!_warnedNoHandler)
            engine::Debug::LogError("WeaponRoot '" + gameObject().name + "': no projectile handler, the shot launches nothing");
        _warnedNoHandler = true;
        return;
    }
    auto& spawn = MuzzleTransforms();
    _projectileHandler->FireAt(std::span<engine::Transform* const>(spawn.data(), spawn.size()), point, projectileArgs);
}

// Runs a position punch and a rotation kick side by side. The absolute form turns to the given
// rotation, the other adds it about the local axes to the current one.
void WeaponRoot::PlayRecoil(bool absoluteRotation) {
    engine::TweenSystem& tw = tweens();
    engine::Transform& t = transform();
    const WeaponStats& s = weaponStats;
    tw.PunchPosition(t, s.directionalKnockBack, s.directionalKnockBackDuration, s.directionalKnockBackVibrato,
                     s.directionalKnockBackElasticity)
        .SetEase(s.directionalKnockBackEase);
    engine::Tween kick = absoluteRotation
                             ? tw.LocalRotate(t, s.rotationalKnockBack, s.rotationalKnockBackDuration)
                             : tw.LocalRotate(t, s.rotationalKnockBack, s.rotationalKnockBackDuration,
                                              engine::RotateMode::LocalAxisAdd);
    // The recovery starts only when the kick is done and reads the rest rotation at that moment,
    // so a rest pose changed in between is respected.
    kick.SetEase(s.rotationalKnockBackEase).OnComplete([this] {
        tweens()
            .LocalRotate(transform(), _awakeLocalRotation, weaponStats.rotationalRecoveryDuration)
            .SetEase(weaponStats.rotationalRecoveryEase);
    });
}

// ---- magazine cycle ----

void WeaponRoot::AfterShot(const CycleTiming& timing) {
    // An empty magazine takes precedence, so the last shot leads to a reload and not to a bolt
    // cycle as well.
    if (shouldReload()) {
        BeginReload(timing);
        return;
    }
    if (!weaponStats.isBoltAction) return;
    // The bolt cycle borrows the reload flag to block firing; the second flag tells Update to end
    // it without refilling the magazine.
    _isReloading = true;
    _isBoltActionReload = true;
    _timing = timing;
    _cycleOnRealTime = timing.boltOnRealTime;
    const double now = _cycleOnRealTime ? RealTime() : GameTime();
    // A negative delay in the timing means that the weapon's own value is used; zero is a real
    // delay of none.
    const float delay = timing.boltAnimDelay < 0 ? weaponStats.boltActionCockDelay : timing.boltAnimDelay;
    _cycleTrigger = "BoltAction";
    _animAt = now + delay;
    // With a delay of 0.2, a cock time of 0.5 and no tail, the animation starts at 0.2 s and the
    // cycle ends at 0.7 s.
    _cycleEndAt = now + weaponStats.boltActionCockTime + delay + timing.boltTail;
}

void WeaponRoot::BeginReload(const CycleTiming& timing) {
    _isReloading = true;
    _isBoltActionReload = false;
    _timing = timing;
    // Reloads run on real time regardless of the timing passed in, so slow motion does not stretch
    // them.
    _cycleOnRealTime = true;
    const double now = RealTime();
    _cycleTrigger = "Reload";
    _animAt = now + timing.reloadAnimDelay;
    // Unlike the bolt cycle, the animation delay is not added: with delay 0.3, reload time 1.5 and
    // tail 0.1 the reload ends at 1.6 s, not 1.9 s.
    _cycleEndAt = now + weaponStats.reloadTime + timing.reloadTail;
    if (_gameSignals != nullptr) _gameSignals->OnPlayerWeaponReloadStart.Invoke();
    OnReloadStart.Invoke();
}

void WeaponRoot::Update() {
    // A negative time means nothing is pending, so an idle weapon returns here.
    if (_animAt < 0 && _cycleEndAt < 0) return;
    const double now = _cycleOnRealTime ? RealTime() : GameTime();
    if (_animAt >= 0 && now >= _animAt) {
        _animAt = -1;
        // Without the animator this moment only stops the running tweens, which frees the
        // transform for whoever moves the weapon.
        if (!_timing.useAnimator) {
            tweens().Kill(transform());
        } else if (gunAnimator) {
            tweens().Kill(transform());
            StartAnimatorTrigger(_cycleTrigger);
        }
    }
    // Not an else branch: after one long frame both times may have passed, and the animation is
    // then started and stopped in the same update.
    if (_cycleEndAt >= 0 && now >= _cycleEndAt) {
        // Cleared before finishing, because a listener called there may begin a new cycle whose
        // end time would otherwise be wiped.
        _cycleEndAt = -1;
        if (_isBoltActionReload) {
            FinishBoltAction();
        } else {
            FinishReload();
        }
    }
}

void WeaponRoot::StartAnimatorTrigger(const char* trigger) {
    engine::Animator* animator = gunAnimator.Get();
    if (animator == nullptr) return;
    StopAnimator();
    animator->SetEnabled(true);
    animator->SetTrigger(trigger);
}

void WeaponRoot::StopAnimator() {
    if (engine::Animator* animator = gunAnimator.Get()) animator->SetEnabled(false);
}

void WeaponRoot::TweenBackToRest() {
    tweens().LocalMove(transform(), _awakeLocalPosition, kBackToRestDuration);
    tweens().LocalRotate(transform(), _awakeLocalRotation, kBackToRestDuration);
}

void WeaponRoot::FinishReload() {
    // Has to come before TweenBackToRest, since it would also stop the tweens started there.
    tweens().Kill(transform());
    StopAnimator();
    _weaponShotAmount = 0;
    TweenBackToRest();
    // Count and flags are settled before the signals go out, so listeners see a full magazine that
    // is no longer reloading.
    _isReloading = false;
    _isBoltActionReload = false;
    if (_gameSignals != nullptr) _gameSignals->OnPlayerWeaponReload.Invoke();
    OnReloaded.Invoke();
    ResetAnimatedPartsToDefaultPlace();
}

// Leaves the shot count alone: working the bolt readies the next round but does not refill the
// magazine.
void WeaponRoot::FinishBoltAction() {
    tweens().Kill(transform());
    StopAnimator();
    _isReloading = false;
    _isBoltActionReload = false;
    TweenBackToRest();
    ResetAnimatedPartsToDefaultPlace();
}

// A query without side effects. Fire relies on RefusesShot instead, which also checks hold time
// and repeated requests in a frame and can start a reload.
bool WeaponRoot::canFire() const {
    return _weaponShotAmount < weaponStats.magazineCapacity() && !_isReloading && GameTime() > _nextValidFireTime;
}

bool WeaponRoot::isCurrentProjectileRocket() const {
    const int interval = weaponStats.rocketAmmoInterval();
    if (interval == 0 || _weaponShotAmount == 1) return false;
    // Meant for use after the count went up. With an interval of 4, shots 5 and 9 are rockets, as
    // 4 and 8 divide evenly; shot 1 would give 0 and is excluded above, as is an interval of 0,
    // which cannot divide.
    return (_weaponShotAmount - 1) % interval == 0;
}

bool WeaponRoot::isNextProjectileRocket() const {
    const int interval = weaponStats.rocketAmmoInterval();
    if (interval == 0 || _weaponShotAmount == 0) return false;
    // The same rule seen before the count goes up: after 4 shots with an interval of 4 the next
    // one, shot 5, is a rocket.
    return _weaponShotAmount % interval == 0;
}

// ---- parts ----

const std::vector<WeaponPart*>& WeaponRoot::PartsOf(WeaponPartType type) const {
    // Static, so the reference returned for a slot without parts stays valid after the call.
    static const std::vector<WeaponPart*> kNone;
    auto it = _cachedWeaponParts.find(type);
    return it == _cachedWeaponParts.end() ? kNone : it->second;
}

// Shows one variant of a slot and hides the others. An index that matches none, such as -1, hides
// them all and leaves stats and recorded level unchanged, but is still announced so that mimics
// follow. A slot without parts returns early and announces nothing.
void WeaponRoot::ActivatePart(WeaponPartType type, int partIndex, bool activateAnimation) {
    auto it = _cachedWeaponParts.find(type);
    if (it == _cachedWeaponParts.end()) return;
    const std::vector<WeaponPart*>& list = it->second;
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        WeaponPart* part = list[static_cast<std::size_t>(i)];
        if (i != partIndex) {
            // Asks first, so variants already hidden are not told to leave again.
            if (part->isPartActive()) part->DisablePart();
            continue;
        }
        if (!part->isPartActive()) {
            if (activateAnimation) {
                part->ActivateWithAnimation();
            } else {
                part->ActivatePart();
            }
        }
        // Also when the variant was shown already (level 0 shown on the template): the shots must
        // leave from the muzzle that is on the weapon.
        if (type == WeaponPartType::MUZZLE)
            if (auto* muzzle = dynamic_cast<Muzzle*>(part)) currentMuzzleRef = muzzle->muzzles;
    }
    if (partIndex >= 0 && partIndex < count) {
        SetWeaponConfig(type, partIndex);
        activatedWeaponParts[static_cast<std::size_t>(type)] = partIndex;
    }
    OnWeaponPartActivated.Invoke(type, partIndex);
}

// Replaces stats instead of adding to them, so levels can be applied in any sequence. A list
// shorter than the index leaves the stat as it was: with magazines of 6, 8 and 12, index 1 sets 8
// and index 3 changes nothing.
void WeaponRoot::SetWeaponConfig(WeaponPartType type, int partIndex) {
    if (_weaponConfig == nullptr || partIndex < 0) return;
    const Config::WeaponPartConfig& config = _weaponConfig->GetWeaponPartConfig(weaponKey, type);
    const auto i = static_cast<std::size_t>(partIndex);
    switch (type) {
        case WeaponPartType::MUZZLE:
            if (i < config.overrideProjectileCount.size()) projectileArgs.projectileAmount = config.overrideProjectileCount[i];
            break;
        case WeaponPartType::SCOPE:
            if (i < config.overrideProjectileErrorMinMax.size())
                projectileArgs.projectileErrorMinMax = config.overrideProjectileErrorMinMax[i];
            break;
        case WeaponPartType::MAGAZINE:
            if (i < config.overrideMagazine.size()) weaponStats.baseMagazineCapacity = config.overrideMagazine[i];
            break;
        case WeaponPartType::LAUNCHER:
            if (i < config.overrideLauncher.size()) weaponStats.launcherCapacity = config.overrideLauncher[i];
            break;
        case WeaponPartType::NONE:
            break;
    }
}

void WeaponRoot::ActivateDefault() {
    for (int t = 0; t < kPartTypeCount; ++t) {
        const auto type = static_cast<WeaponPartType>(t);
        // Only the muzzle starts with a variant; -1 clears the other slots.
        ActivatePart(type, type == WeaponPartType::MUZZLE ? 0 : -1, false);
    }
}

WeaponPart* WeaponRoot::GetWeaponPart(WeaponPartType type, int index) const {
    const auto& list = PartsOf(type);
    // An index outside the slot gives null, so callers can ask for a level that has no part.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

UpgradeSlotUIRef* WeaponRoot::GetWeaponUpgradeSlotUIRef(WeaponPartType type) const {
    for (UpgradeSlotUIRef* ref : gameObject().GetComponentsInChildren<UpgradeSlotUIRef>(true))
        if (ref->upgradeSlotType == type) return ref;
    return nullptr;
}

void WeaponRoot::EquipCharm(const engine::GameObject& weaponCharmAttachment) {
    auto* point = gameObject().GetComponentInChildren<WeaponCharmAttachPoint>(true);
    if (point == nullptr) return;
    engine::Transform& at = point->transform();
    // Clears the charm put on earlier; the point is expected to hold one child at most.
    if (at.childCount() > 0) engine::Destroy(at.GetChild(0).gameObject());
    engine::GameObject& charm = world().Instantiate(weaponCharmAttachment, &at);
    // A weapon mirrored by negative x scale would mirror the charm too. Flipping the charm's own x
    // cancels that: -1 times -1 is 1.
    if (transform().lossyScale().x < 0) {
        glm::vec3 s = charm.transform().localScale();
        s.x = -s.x;
        charm.transform().SetLocalScale(s);
    }
}

// ---- pose ----

void WeaponRoot::ResetAnimation() {
    engine::Animator* animator = gunAnimator.Get();
    // Switched off before the pose is written, so the animator does not write over it.
    if (animator != nullptr) animator->SetEnabled(false);
    transform().SetLocalPosition(_awakeLocalPosition);
    transform().SetLocalRotation(_awakeLocalRotation);
    if (animator != nullptr) {
        animator->transform().SetLocalPosition(glm::vec3(0));
        animator->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    ResetAnimatedPartsToDefaultPlace();
}

void WeaponRoot::ResetAnimatedPartsToDefaultPlace() {
    // The shorter length is used because the public part list may have changed size since Awake
    // captured the poses.
    const std::size_t n = std::min(animatedParts.size(), animatedPartsDefaultPos.size());
    for (std::size_t i = 0; i < n; ++i)
        if (engine::Transform* piece = animatedParts[i].Get()) animatedPartsDefaultPos[i].ApplyLocal(*piece);
}

// Moves the rest pose along with the weapon; otherwise the next shot or finished reload would pull
// it back to the old place.
void WeaponRoot::SetLocalPosition(const glm::vec3& localPos, const glm::quat& localRot) {
    _awakeLocalPosition = localPos;
    _awakeLocalRotation = localRot;
    transform().SetLocalPosition(localPos);
    transform().SetLocalRotation(localRot);
}

void WeaponRoot::CameraImpulse(float force) {
    if (engine::ImpulseSource* source = impulseSource.Get()) source->GenerateImpulse(force);
}

bool WeaponRoot::IsEnemyNearCrossHair() const {
    engine::Camera* camera = MainCamera();
    if (camera == nullptr) return false;
    const glm::vec4 rect = camera->pixelRect();
    // The rectangle holds x, y, width and height, so 0, 0, 1920, 1080 gives the centre 960, 540.
    const engine::Ray ray = camera->ScreenPointToRay({rect.x + rect.z / 2, rect.y + rect.w / 2});
    engine::RaycastHit hit;
    // A sphere of radius 1 swept up to 100 units also catches targets slightly beside the exact
    // centre line.
    return engine::Physics::SphereCast(world(), ray.origin, 1, ray.direction, hit, 100,
                                       engine::LayerMask::GetMask("Ragdoll", "Special"));
}

}  // namespace Weapon
