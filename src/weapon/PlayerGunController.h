#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/PrefabRef.h"
#include "engine/serial/TypeNames.h"
#include "src/weapon/IPlayerTapHitReceiver.h"
#include "src/weapon/ProjectilePoolWarmUp.h"
#include "src/weapon/WeaponAlignmentType.h"

namespace engine {
class Animator;
class Fields;
class GameObject;
class Transform;
}  // namespace engine
namespace Data {
class CharmUnlockData;
class GameDataModel;
}  // namespace Data
namespace Signals {
class GameSignals;
}
namespace UI {
class UIManager;
}
namespace Projectile {
class IProjectileHandler;
}

namespace Weapon {

class WeaponRoot;

/// Holds the player's weapon: instantiates the current one from the saved data (part levels,
/// handedness, charm, skin), turns the weapon holder towards the player's taps and forwards them, and
/// switches between the combat stance and the upgrade stance (weapon turned for display, taps not
/// forwarded). Sways the weapon while the player walks.
class PlayerGunController : public engine::Component, public engine::di::IInjectable, public IPlayerTapHitReceiver {
public:
    PRIMAL_COMPONENT(PlayerGunController);
    static void Describe(engine::Fields& f);

    /// Seconds of the holder's turn towards a tap and of the stance changes (real time).
    static constexpr float kAimTurnDuration = 0.1f;
    static constexpr float kStanceDuration = 0.2f;
    /// Factor per second of the smoothed follow of held automatic fire.
    static constexpr float kHoldFollowRate = 8.5f;
    /// Real seconds the flash-bomb throw hides the weapon.
    static constexpr float kBombThrowSeconds = 1;

    PlayerGunController() = default;
    PlayerGunController(const PlayerGunController& other);

    /// One weapon template per weapon index.
    std::vector<engine::PrefabRef> pfGuns;
    const std::vector<engine::PrefabRef>& gunPrefabs() const { return pfGuns; }
    /// Charm objects by charm index (until the charm catalogue hands them over).
    std::vector<engine::PrefabRef> charmAttachments;
    /// The holder turned towards targets; this object when not set.
    engine::Ref<engine::Transform> weaponRotationRoot;
    /// The flash-bomb throw arm (trigger "Play"); optional.
    engine::Ref<engine::Animator> bombThrowAnimation;
    float animSpeed = 6;
    float upScale = 0.03f;
    float sideScale = -0.04f;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Data::GameDataModel& gameDataModel, Signals::GameSignals& gameSignals,
              Data::CharmUnlockData* charmUnlockData, UI::UIManager* uiManager,
              Projectile::IProjectileHandler* projectileHandler);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Replaces the weapon with the template at the index (clamped to the list).
    void SwitchGun(int index);
    /// The saved weapon with its saved part levels and the skin preference (also the first run).
    void SwitchGunUsingData();
    void UpdateGunVisualsFromData(bool useAnimation);
    void UpdateWeaponSkin();
    void UpgradeStance();
    void CombatStance();
    void PlayFlashBombThrowAnim();
    void FlipScale(WeaponAlignmentType weaponAlignmentType);
    /// Hangs the charm of that index on the weapon; a negative index equips nothing.
    void EquipCharmAt(int index);

    /// Records a look limit (degrees) around the current horizontal facing.
    void SetMaxLookAngle(float angle);
    float maxLookAngle() const { return _maxLookAngle; }
    glm::vec3 maxLookReferenceDir() const { return _maxLookReferenceDir; }

    /// The game data model's current weapon index (0 before injection).
    int GetWeaponIndex() const;
    int GetPrevWeaponIndex() const;

    WeaponRoot* currentWeapon() const;
    bool isCombatStance() const { return _isCombatStance; }
    bool isPlayerMoving() const { return _isPlayerMoving; }
    /// What a weapon asks of the projectile pool.
    ProjectileWarmUpRequest WarmUpRequestFor(const WeaponRoot& weapon) const;
    /// Pool warm-ups requested so far, and the last one.
    int warmUpCount() const { return _warmUpCount; }
    const ProjectileWarmUpRequest& lastWarmUpRequest() const { return _lastWarmUpRequest; }

    // IPlayerTapHitReceiver
    void OnTapDown(glm::vec3 point) override;
    void OnTapUp(glm::vec3 point) override;
    void OnTapHold(glm::vec3 point) override;
    glm::vec3 raycastOffset() const override;
    AimAdjustStats aimAdjustStats() const override;
    bool canFire() const override;

    // Bus handlers.
    void HandlePlayerStartedMoving() { _isPlayerMoving = true; }
    void HandlePlayerStoppedMoving();
    void HandleAlignmentChanged(WeaponAlignmentType type) { FlipScale(type); }
    void HandleCharmEquipped(int index) { EquipCharmAt(index); }
    void HandleStageFailed();
    void HandleShouldUseSkinChanged() { UpdateWeaponSkin(); }

private:
    /// Sets the stance and stops the weapon's animation and fire; the weapon in hand, if any.
    WeaponRoot* EnterStance(bool combat);
    /// Tweens the holder to a local pose on real time (stances change while the game is slowed).
    void MoveHolder(const glm::quat& rotation, const glm::vec3& position);
    engine::Transform& Holder() const;
    glm::quat LookRotationTo(const glm::vec3& point) const;
    void Subscribe();
    void Unsubscribe();
    void EndBombThrow();

    engine::di::Container* _objectResolver = nullptr;
    Data::GameDataModel* _gameDataModel = nullptr;
    Data::CharmUnlockData* _charmUnlockData = nullptr;
    Signals::GameSignals* _gameSignals = nullptr;
    UI::UIManager* _uiManager = nullptr;
    Projectile::IProjectileHandler* _projectileHandler = nullptr;
    engine::Ref<WeaponRoot> _currentWeapon;
    engine::Ref<engine::GameObject> _currentWeaponRoot;
    glm::vec3 _weaponRotationRootAwakePosition{0};
    bool _isCombatStance = true;
    bool _isPlayerMoving = false;
    bool _subscribed = false;
    int _warmUpCount = 0;
    ProjectileWarmUpRequest _lastWarmUpRequest;
    float _maxLookAngle = 0;
    glm::vec3 _maxLookReferenceDir{0, 0, 1};
};

}  // namespace Weapon
