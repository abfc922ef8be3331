#pragma once
#include <array>
#include <map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"
#include "src/weapon/AimAdjustStats.h"
#include "src/weapon/TransformHolder.h"
#include "src/weapon/WeaponKey.h"
#include "src/weapon/WeaponPartType.h"
#include "src/weapon/WeaponStats.h"
#include "src/weapon/projectile/ProjectileArgs.h"

namespace engine {
class Animator;
class Camera;
class Fields;
class ImpulseSource;
class Transform;
class TweenSystem;
}  // namespace engine
namespace Config {
class WeaponConfig;
}
namespace Projectile {
class IProjectileHandler;
}
namespace Signals {
class GameSignals;
}

namespace Weapon {

class WeaponPart;
class UpgradeSlotUIRef;
class WeaponCharmAttachment;

/// The root of a weapon template: stats, magazine, fire-rate gate, reload and bolt-action cycles,
/// recoil, the choice between normal shots and launcher rockets, and the part variants whose active
/// level sets some of the stats. It reads no input: the gun controller hands it world target points
/// through OnTapDown/OnTapHold/OnTapUp, and it hands its shots to the projectile handler.
class WeaponRoot : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(WeaponRoot);
    static void Describe(engine::Fields& f);

    static constexpr int kPartTypeCount = 5;
    /// Seconds of real time between two haptic pulses of the base cycle.
    static constexpr float kHapticInterval = 0.2f;
    /// Real seconds from the empty shot to the reload animation, and added after the reload time.
    static constexpr float kReloadAnimDelay = 0.3f;
    static constexpr float kReloadTail = 0.1f + 0.4f;
    /// Game seconds added after the bolt action's cock time and delay.
    static constexpr float kBoltTail = 0.2f;
    /// Seconds of the tween back to rest after a reload or bolt action.
    static constexpr float kBackToRestDuration = 0.1f;

    WeaponRoot() = default;
    /// A copy has the template's settings and no state, listeners or collaborators of its own.
    WeaponRoot(const WeaponRoot& other);

    WeaponKey weaponKey = WeaponKey::NONE;

    /// A shot left the weapon (target point).
    engine::Event<glm::vec3> OnWeaponFired;
    /// The press ended without a shot (weapons that fire on press or hold).
    engine::Event<> OnWeaponStoppedFire;
    engine::Event<> OnReloaded;
    engine::Event<> OnReloadStart;
    /// A part variant was selected (type, index; -1 hides every variant of the type).
    engine::Event<WeaponPartType, int> OnWeaponPartActivated;
    engine::Event<> OnUpgradeStanceEntered;
    engine::Event<> OnUpgradeStanceExit;

    /// Every part variant of the template; left empty, it is every part below the root (inactive
    /// included) that no mimic owns.
    std::vector<engine::Ref<WeaponPart>> weaponParts;
    /// Pieces the reload and bolt-action animations move, restored to their rest pose afterwards.
    std::vector<engine::Ref<engine::Transform>> animatedParts;
    std::vector<TransformHolder> animatedPartsDefaultPos;
    /// Spawn point of launcher rockets (the root when not set).
    engine::Ref<engine::Transform> rocketMuzzle;
    /// Source of the camera shake of each shot; optional.
    engine::Ref<engine::ImpulseSource> impulseSource;
    /// Index of the active variant per part type (-1: none).
    std::array<int, kPartTypeCount> activatedWeaponParts{-1, -1, -1, -1, -1};
    /// Local rotation (degrees) and offset of the weapon holder while upgrading.
    glm::vec3 weaponUpgradeStanceRotation{0, -60, 0};
    glm::vec3 weaponUpgradeStanceOffset{0, 0, 0};

    WeaponStats weaponStats;
    /// Normal shots and launcher rockets.
    Projectile::ProjectileArgs projectileArgs;
    Projectile::ProjectileArgs rocketArgs;

    /// Plays the reload and bolt-action clips; optional.
    engine::Ref<engine::Animator> gunAnimator;
    /// Spawn points of normal shots: the active muzzle's points.
    std::vector<engine::Ref<engine::Transform>> currentMuzzleRef;
    /// The shot leaves when the press ends instead of when it starts.
    bool fireOnUp = false;
    /// Screen pixels (at 1920 px screen height) added to every tap before its ray is cast.
    glm::vec3 raycastOffset{0, 0, 0};
    AimAdjustStats aimAdjustStats;
    /// Seconds of accumulated hold before a shot may leave; -1 for none.
    float fireUpValidHoldTime = -1;

    // ---- injection ----
    void InjectDependencies(engine::di::Container& container) override;
    /// The handler may be absent (a scene without projectiles): shots then launch nothing.
    void Init(Projectile::IProjectileHandler* projectileHandler, Config::WeaponConfig& weaponConfig,
              Signals::GameSignals& gameSignals);

    // ---- overridable cycle ----
    virtual void OnEnterUpgradeStance();
    virtual void OnExitUpgradeStance();
    /// Fires at the world point when every gate lets it.
    virtual void Fire(glm::vec3 point);
    /// Applies the config entry of a part level to the stats.
    virtual void SetWeaponConfig(WeaponPartType weaponPartType, int partIndex);
    /// Ends a press or charge without a shot; puts the pose back (a running reload still completes).
    virtual void CancelFire();
    virtual void OnTapDown(glm::vec3 point);
    virtual void OnTapUp(glm::vec3 point);
    virtual void OnTapHold(glm::vec3 point);

    // ---- parts ----
    /// Shows the variant at `partIndex` of the type and hides the others; an index outside the list
    /// hides every variant and leaves the stats alone. Raises OnWeaponPartActivated in every case but a
    /// type without variants.
    void ActivatePart(WeaponPartType weaponPartType, int partIndex, bool activateAnimation);
    /// Muzzle 0, every other slot hidden.
    void ActivateDefault();
    WeaponPart* GetWeaponPart(WeaponPartType weaponPartType, int index) const;
    UpgradeSlotUIRef* GetWeaponUpgradeSlotUIRef(WeaponPartType weaponPartType) const;
    /// Hangs a copy of the charm on the charm point (replacing the one there); nothing without a point.
    void EquipCharm(const engine::GameObject& weaponCharmAttachment);

    // ---- pose ----
    void ResetAnimation();
    void ResetAnimatedPartsToDefaultPlace();
    /// New rest pose, taken at once.
    void SetLocalPosition(const glm::vec3& localPos, const glm::quat& localRot);
    void CameraImpulse(float force);
    /// A sphere of radius 1 along the centre ray hits a ragdoll or special collider within 100 units.
    bool IsEnemyNearCrossHair() const;

    // ---- queries ----
    const std::vector<engine::Ref<WeaponPart>>& allWeaponParts() const { return weaponParts; }
    int ammoCount() const { return weaponStats.magazineCapacity() - _weaponShotAmount; }
    bool shouldReload() const { return _weaponShotAmount >= weaponStats.magazineCapacity(); }
    bool canFire() const;
    int weaponFiredAmount() const { return _weaponShotAmount; }
    bool isReloading() const { return _isReloading; }
    bool isBoltActionReload() const { return _isBoltActionReload; }
    /// About the shot that comes next.
    bool isNextProjectileRocket() const;
    /// About the shot just counted.
    bool isCurrentProjectileRocket() const;
    double nextValidFireTime() const { return _nextValidFireTime; }
    float holdTime() const { return _holdTime; }
    glm::vec3 awakeLocalPosition() const { return _awakeLocalPosition; }
    glm::quat awakeLocalRotation() const { return _awakeLocalRotation; }
    /// The variants of a type, in weaponParts order.
    const std::vector<WeaponPart*>& PartsOf(WeaponPartType weaponPartType) const;
    Projectile::IProjectileHandler* projectileHandler() const { return _projectileHandler; }
    Signals::GameSignals* gameSignals() const { return _gameSignals; }
    const Config::WeaponConfig* weaponConfig() const { return _weaponConfig; }

    void OnAfterLoad();
    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    engine::TweenSystem& tweens() const;
    double GameTime() const;
    double RealTime() const;
    /// The common head of a shot: haptic (rate-limited unless `alwaysPulse`), camera impulse, counts.
    void BeginShot(bool hapticRateLimit);
    /// Kills the weapon's tweens and snaps it to its rest pose.
    void SnapToRest();
    /// The recoil; `absoluteRotation` turns to rotationalKnockBack instead of adding it.
    void PlayRecoil(bool absoluteRotation);
    /// Rockets from the launcher point, normal shots from the muzzle points.
    void LaunchRocket(const glm::vec3& point);
    void LaunchNormal(const glm::vec3& point);
    /// The current muzzle points as transforms (reused buffer).
    std::vector<engine::Transform*>& MuzzleTransforms();
public:
    /// How a kind times its reload and bolt action (the base: real-time reload, game-time bolt).
    struct CycleTiming {
        float reloadAnimDelay = kReloadAnimDelay;
        float reloadTail = kReloadTail;
        bool boltOnRealTime = false;
        /// -1: the stats' boltActionCockDelay.
        float boltAnimDelay = -1;
        float boltTail = kBoltTail;
        bool useAnimator = true;
    };

protected:
    /// After a shot: reload when empty, else the bolt action when the weapon has one.
    void AfterShot(const CycleTiming& timing);
    void BeginReload(const CycleTiming& timing);
    void FinishReload();
    void FinishBoltAction();
    void StartAnimatorTrigger(const char* trigger);
    void StopAnimator();
    void TweenBackToRest();
    /// The shot may not leave now (cooldown, reload, hold time); an empty magazine starts its reload.
    bool RefusesShot();

    Projectile::IProjectileHandler* _projectileHandler = nullptr;
    Config::WeaponConfig* _weaponConfig = nullptr;
    Signals::GameSignals* _gameSignals = nullptr;
    engine::Camera* MainCamera() const;

    std::map<WeaponPartType, std::vector<WeaponPart*>> _cachedWeaponParts;
    glm::vec3 _awakeLocalPosition{0};
    glm::quat _awakeLocalRotation{1, 0, 0, 0};
    double _nextValidFireTime = 0;
    double _nextValidHapticTime = -1;
    int _weaponShotAmount = 0;
    bool _isReloading = false;
    bool _isBoltActionReload = false;
    float _holdTime = 0;
    bool _warnedNoHandler = false;
    /// The frame of the last shot: one shot per frame at most, whatever the cooldown.
    int _lastShotFrame = -1;
    CycleTiming _timing;
    // Deadlines of the running cycle (real time for reloads, game or real time for bolts); < 0 when
    // the step is done. Polled in Update, so no timer can be lost and leave the weapon reloading.
    double _animAt = -1;
    double _cycleEndAt = -1;
    bool _cycleOnRealTime = true;
    const char* _cycleTrigger = "Reload";
    std::vector<engine::Transform*> _muzzleBuffer;
};

}  // namespace Weapon
