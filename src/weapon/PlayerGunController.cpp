/*
 * Holds the player's gun: makes the chosen weapon from its template, sets its parts, skin and
 * charm from the player's data, and passes taps on to it. Start runs SwitchGunUsingData, which
 * replaces the weapon through SwitchGun before parts and skin are applied. Stance changes, walking
 * sway and aiming all move the same holder transform, so new tweens are started only after the
 * holder's running ones are killed, and _isCombatStance decides whether taps and sway count. Awake
 * must have stored the holder's rest position first, as stances and sway are offsets from it. Game
 * signals are listened to only while the component is enabled.
 */
#include "src/weapon/PlayerGunController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/di/LifetimeScope.h"
#include "engine/input/Input.h"
#include "engine/serial/Fields.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSignals.h"
#include "src/progression/CharmUnlockData.h"
#include "src/progression/GameDataModel.h"
#include "src/progression/PlayerPrefsHelper.h"
#include "src/ui/PanelKey.h"
#include "src/ui/UIManager.h"
#include "src/weapon/PlayerTapHit.h"
#include "src/weapon/WeaponConfig.h"
#include "src/weapon/WeaponRoot.h"
#include "src/weapon/WeaponSkinSetter.h"
#include "src/weapon/projectile/IProjectileHandler.h"

namespace Weapon {

void PlayerGunController::Describe(engine::Fields& f) {
    f.Field("pfGuns", &PlayerGunController::pfGuns);
    f.Field("charmAttachments", &PlayerGunController::charmAttachments);
    f.Field("weaponRotationRoot", &PlayerGunController::weaponRotationRoot);
    f.Field("bombThrowAnimation", &PlayerGunController::bombThrowAnimation);
    f.Field("animSpeed", &PlayerGunController::animSpeed);
    f.Field("upScale", &PlayerGunController::upScale);
    f.Field("sideScale", &PlayerGunController::sideScale);
}

// Copies only the settings that Describe registers. The weapon, the injected pointers and the
// subscription flag belong to one instance; a copied flag would make Subscribe skip the new one. A
// setting added to Describe has to be added here too.
PlayerGunController::PlayerGunController(const PlayerGunController& other)
    : engine::Component(other),
      engine::di::IInjectable(other),
      IPlayerTapHitReceiver(other),
      pfGuns(other.pfGuns),
      charmAttachments(other.charmAttachments),
      weaponRotationRoot(other.weaponRotationRoot),
      bombThrowAnimation(other.bombThrowAnimation),
      animSpeed(other.animSpeed),
      upScale(other.upScale),
      sideScale(other.sideScale) {}

void PlayerGunController::InjectDependencies(engine::di::Container& container) {
    _objectResolver = &container;
    container.Call(this, &PlayerGunController::Init);
}

void PlayerGunController::Init(Data::GameDataModel& gameDataModel, Signals::GameSignals& gameSignals,
                               Data::CharmUnlockData* charmUnlockData, UI::UIManager* uiManager,
                               Projectile::IProjectileHandler* projectileHandler) {
    _gameDataModel = &gameDataModel;
    _gameSignals = &gameSignals;
    _charmUnlockData = charmUnlockData;
    _uiManager = uiManager;
    _projectileHandler = projectileHandler;
    // Injection can come after OnEnable, which then found no signals to subscribe to; when it
    // comes before, OnEnable does the subscribing.
    if (isActiveAndEnabled()) Subscribe();
}

void PlayerGunController::Awake() { _weaponRotationRootAwakePosition = Holder().localPosition(); }

void PlayerGunController::Start() { SwitchGunUsingData(); }

void PlayerGunController::OnEnable() { Subscribe(); }
void PlayerGunController::OnDisable() { Unsubscribe(); }

void PlayerGunController::Subscribe() {
    // Both Init and OnEnable call this, in either order, so the flag keeps a handler from being
    // added twice.
    if (_subscribed || _gameSignals == nullptr) return;
    _gameSignals->OnPlayerStartedMoving.Add(this, &PlayerGunController::HandlePlayerStartedMoving);
    _gameSignals->OnPlayerStoppedMoving.Add(this, &PlayerGunController::HandlePlayerStoppedMoving);
    _gameSignals->OnWeaponAlignmentTypeChanged.Add(this, &PlayerGunController::HandleAlignmentChanged);
    _gameSignals->OnCharmEquipped.Add(this, &PlayerGunController::HandleCharmEquipped);
    _gameSignals->OnStageFailed.Add(this, &PlayerGunController::HandleStageFailed);
    _gameSignals->OnShouldUseSkinChanged.Add(this, &PlayerGunController::HandleShouldUseSkinChanged);
    _subscribed = true;
}

void PlayerGunController::Unsubscribe() {
    if (!_subscribed || _gameSignals == nullptr) return;
    // Has to mirror the list in Subscribe; a handler left out here would still be called on a
    // disabled controller.
    _gameSignals->OnPlayerStartedMoving.Remove(this, &PlayerGunController::HandlePlayerStartedMoving);
    _gameSignals->OnPlayerStoppedMoving.Remove(this, &PlayerGunController::HandlePlayerStoppedMoving);
    _gameSignals->OnWeaponAlignmentTypeChanged.Remove(this, &PlayerGunController::HandleAlignmentChanged);
    _gameSignals->OnCharmEquipped.Remove(this, &PlayerGunController::HandleCharmEquipped);
    _gameSignals->OnStageFailed.Remove(this, &PlayerGunController::HandleStageFailed);
    _gameSignals->OnShouldUseSkinChanged.Remove(this, &PlayerGunController::HandleShouldUseSkinChanged);
    _subscribed = false;
}

engine::Transform& PlayerGunController::Holder() const {
    engine::Transform* holder = weaponRotationRoot.Get();
    return holder != nullptr ? *holder : transform();
}

WeaponRoot* PlayerGunController::currentWeapon() const { return _currentWeapon.Get(); }

// ---- the weapon ----

void PlayerGunController::SwitchGun(int index) {
    if (engine::GameObject* old = _currentWeaponRoot.Get()) {
        // Gone from view and from input at once; the object itself goes at the end of the frame.
        old->SetActive(false);
        engine::Destroy(*old);
    }
    _currentWeaponRoot = nullptr;
    _currentWeapon = nullptr;
    // The new weapon is created and injected under an unmirrored parent; the saved alignment is
    // applied further down.
    FlipScale(WeaponAlignmentType::RIGHT_HANDED);

    if (pfGuns.empty()) {
        engine::Debug::LogError("PlayerGunController '" + gameObject().name + "': pfGuns lists no weapon template");
        return;
    }
    // With three templates, -1 gives 0 and 7 gives 2. The empty list is ruled out above because
    // clamp needs an upper bound that is not below the lower.
    const int clamped = std::clamp(index, 0, static_cast<int>(pfGuns.size()) - 1);
    const engine::PrefabRef& pf = pfGuns[static_cast<std::size_t>(clamped)];
    engine::World& w = world();
    engine::GameObject* copy = nullptr;
    {
        // The copy must not wake until it has its place and its dependencies.
        w.BeginAwakeBatch();
        // Closes the batch when the block is left, also when injection throws; nothing here
        // catches that error, so it goes on to the caller.
        struct End {
            engine::World& w;
            ~End() { w.EndAwakeBatch(); }
        } end{w};
        copy = pf.Instantiate(w, &Holder());
        if (copy != nullptr) {
            copy->transform().SetLocalPosition(glm::vec3(0));
            copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
            if (_objectResolver != nullptr) engine::di::InjectTree(*copy, *_objectResolver);
        }
    }
    if (copy == nullptr) {
        engine::Debug::LogError("PlayerGunController '" + gameObject().name + "': the weapon template '" + pf.path() +
                                "' could not be made");
        return;
    }
    // The root is remembered apart from its WeaponRoot, which may sit deeper, so the next switch
    // destroys the whole copy even if it has none.
    _currentWeaponRoot = copy;
    WeaponRoot* weapon = copy->GetComponentInChildren<WeaponRoot>(true);
    _currentWeapon = weapon;
    if (weapon == nullptr)
        engine::Debug::LogError("PlayerGunController: the weapon template '" + pf.path() + "' has no WeaponRoot");

    if (weapon != nullptr) {
        _lastWarmUpRequest = WarmUpRequestFor(*weapon);
        ++_warmUpCount;
        if (_projectileHandler != nullptr) RequestProjectilePoolWarmUp(*_projectileHandler, _lastWarmUpRequest);
    }

    // Comes after _currentWeapon is set, so that the new weapon is the one reset.
    CombatStance();
    // Listeners find the new weapon in place, but its alignment, charm and cross-hair panel are
    // settled only after this call.
    if (_gameSignals != nullptr) _gameSignals->OnPlayerWeaponChanged.Invoke();
    FlipScale(static_cast<WeaponAlignmentType>(Util::PlayerPrefsHelper::GetWeaponAlignment()));
    if (_charmUnlockData != nullptr) EquipCharmAt(_charmUnlockData->GetCurrentUsedCharmIndex());
    if (_uiManager != nullptr) {
        // Switching from one such gun to another keeps the panel, since SpawnPanel returns the
        // existing one; ClearPanel does nothing when there is none.
        if (weapon != nullptr && weapon->weaponKey == WeaponKey::AWP_GUN) {
            _uiManager->SpawnPanel(UI::PanelKey::CROSS_HAIR_CONTROL_GROUP_A);
        } else {
            _uiManager->ClearPanel(UI::PanelKey::CROSS_HAIR_CONTROL_GROUP_A);
        }
    }
}

ProjectileWarmUpRequest PlayerGunController::WarmUpRequestFor(const WeaponRoot& weapon) const {
    ProjectileWarmUpRequest request;
    request.normalKey = weapon.projectileArgs.projectileKey;
    request.fireCooldown = weapon.weaponStats.fireCooldown;
    request.rocketKey = weapon.rocketArgs.projectileKey;
    request.firstMuzzleProjectileCount = weapon.projectileArgs.projectileAmount;
    // The first muzzle override replaces the weapon's own amount: an amount of 1 with overrides 3
    // and 5 requests 3. Without a config or overrides the 1 stays.
    if (const Config::WeaponConfig* config = weapon.weaponConfig()) {
        const auto& muzzle = config->GetWeaponPartConfig(weapon.weaponKey, WeaponPartType::MUZZLE);
        if (!muzzle.overrideProjectileCount.empty()) request.firstMuzzleProjectileCount = muzzle.overrideProjectileCount[0];
    }
    return request;
}

void PlayerGunController::SwitchGunUsingData() {
    SwitchGun(GetWeaponIndex());
    UpdateGunVisualsFromData(false);
    UpdateWeaponSkin();
}

void PlayerGunController::UpdateGunVisualsFromData(bool useAnimation) {
    WeaponRoot* weapon = currentWeapon();
    if (weapon != nullptr && _gameDataModel != nullptr) {
        // The position in the list is the part type, so the list must keep the order of
        // WeaponPartType.
        const auto& levels = _gameDataModel->activatedWeaponParts();
        for (std::size_t i = 0; i < levels.size(); ++i)
            weapon->ActivatePart(static_cast<WeaponPartType>(i), levels[i], useAnimation);
    }
    if (_gameSignals != nullptr) _gameSignals->OnPlayerWeaponUpgraded.Invoke();
}

void PlayerGunController::UpdateWeaponSkin() {
    WeaponRoot* weapon = currentWeapon();
    if (weapon == nullptr) return;
    auto* setter = weapon->gameObject().GetComponentInChildren<WeaponSkinSetter>(true);
    if (setter == nullptr) return;
    setter->SetSkin(Util::PlayerPrefsHelper::GetShouldUseCustomWeaponSkin() ? 1 : 0);
}

void PlayerGunController::EquipCharmAt(int index) {
    WeaponRoot* weapon = currentWeapon();
    // A negative index equips nothing without a word, while one past the list is reported.
    if (weapon == nullptr || index < 0) return;
    if (index >= static_cast<int>(charmAttachments.size())) {
        engine::Debug::LogWarning("PlayerGunController: no charm object for charm " + std::to_string(index));
        return;
    }
    engine::GameObject* charm = charmAttachments[static_cast<std::size_t>(index)].Template(world());
    if (charm != nullptr) weapon->EquipCharm(*charm);
}

void PlayerGunController::FlipScale(WeaponAlignmentType type) {
    glm::vec3 s = transform().localScale();
    if (type == WeaponAlignmentType::RIGHT_HANDED) {
        // Taking the absolute value first makes repeated calls give the same result: x = -1.5
        // becomes 1.5 for the right hand and stays -1.5 for the left. Another alignment value
        // leaves the scale alone.
        s.x = std::abs(s.x);
    } else if (type == WeaponAlignmentType::LEFT_HANDED) {
        s.x = -std::abs(s.x);
    } else {
        return;
    }
    transform().SetLocalScale(s);
}

// ---- stances ----

void PlayerGunController::UpgradeStance() {
    WeaponRoot* weapon = EnterStance(false);
    const glm::vec3 rotation = weapon != nullptr ? weapon->weaponUpgradeStanceRotation : glm::vec3(0);
    const glm::vec3 offset = weapon != nullptr ? weapon->weaponUpgradeStanceOffset : glm::vec3(0);
    // The stance angles are in degrees and the quaternion takes radians; the offset is added to
    // the rest position, so entering the stance again does not add up.
    MoveHolder(glm::quat(glm::radians(rotation)), _weaponRotationRootAwakePosition + offset);
    if (weapon != nullptr) weapon->OnEnterUpgradeStance();
}

void PlayerGunController::CombatStance() {
    WeaponRoot* weapon = EnterStance(true);
    MoveHolder(glm::quat(1, 0, 0, 0), _weaponRotationRootAwakePosition);
    if (weapon != nullptr) weapon->OnExitUpgradeStance();
}

WeaponRoot* PlayerGunController::EnterStance(bool combat) {
    _isCombatStance = combat;
    WeaponRoot* weapon = currentWeapon();
    // Fire is cancelled on either change of stance, so a press begun in one does not go on
    // shooting in the other.
    if (weapon != nullptr) {
        weapon->ResetAnimation();
        weapon->CancelFire();
    }
    return weapon;
}

void PlayerGunController::MoveHolder(const glm::quat& rotation, const glm::vec3& position) {
    engine::TweenSystem& tw = world().GetSystem<engine::TweenSystem>();
    engine::Transform& holder = Holder();
    // A stance move or aim turn still running would pull the holder against the new tweens.
    tw.Kill(holder);
    tw.LocalRotate(holder, rotation, kStanceDuration).SetUpdate(true);
    tw.LocalMove(holder, position, kStanceDuration).SetUpdate(true);
}

void PlayerGunController::HandlePlayerStoppedMoving() { _isPlayerMoving = false; }

void PlayerGunController::HandleStageFailed() {
    if (WeaponRoot* weapon = currentWeapon()) weapon->CancelFire();
}

void PlayerGunController::Update() {
    // Sway writes the position directly and would override the offset of the upgrade stance.
    if (!_isPlayerMoving || !_isCombatStance) return;
    const auto t = static_cast<float>(time().time);
    const glm::vec3 up(0, 1, 0);
    const glm::vec3 right(1, 0, 0);
    // The height runs between 0 and upScale, the side between -sideScale and sideScale. At an
    // angle t * animSpeed of 0 the holder is at full height and centred, a quarter turn later at
    // half height and fully to the side. Starting from the rest position in every frame keeps
    // errors from building up.
    Holder().SetLocalPosition(_weaponRotationRootAwakePosition + up * (std::cos(t * animSpeed) + 1) * 0.5f * upScale +
                              right * std::sin(t * animSpeed) * sideScale);
}

void PlayerGunController::PlayFlashBombThrowAnim() {
    Holder().gameObject().SetActive(false);
    if (engine::Animator* arm = bombThrowAnimation.Get()) {
        arm->gameObject().SetActive(true);
        arm->SetTrigger("Play");
    }
    world().GetSystem<engine::TweenSystem>().DelayedCall(kBombThrowSeconds, [this] { EndBombThrow(); }, true).SetTarget(*this);
}

void PlayerGunController::EndBombThrow() {
    Holder().gameObject().SetActive(true);
    if (engine::Animator* arm = bombThrowAnimation.Get()) arm->gameObject().SetActive(false);
}

void PlayerGunController::SetMaxLookAngle(float angle) {
    _maxLookAngle = angle;
    glm::vec3 facing = transform().forward();
    facing.y = 0;
    // Looking straight up or down leaves no ground direction, and the zero vector avoids a
    // division by zero. A forward of (0.6, 0.8, 0) is flattened to (0.6, 0, 0), length 0.6, and
    // stored as (1, 0, 0).
    const float length = glm::length(facing);
    _maxLookReferenceDir = length > 1e-5f ? facing / length : glm::vec3(0);
}

int PlayerGunController::GetWeaponIndex() const { return _gameDataModel ? _gameDataModel->currentWeapon() : 0; }

int PlayerGunController::GetPrevWeaponIndex() const {
    return _gameDataModel ? _gameDataModel->GetPrevWeaponIndex() : 0;
}

// ---- taps ----

glm::quat PlayerGunController::LookRotationTo(const glm::vec3& point) const {
    glm::vec3 dir = point - Holder().position();
    // A point at the holder has no direction to normalize, so the result is the identity rotation.
    if (glm::dot(dir, dir) < 1e-12f) return glm::quat(1, 0, 0, 0);
    dir = glm::normalize(dir);
    glm::vec3 up(0, 1, 0);
    // A look rotation needs an up vector that is not parallel to the direction; within about 0.8
    // degrees of vertical the z axis takes over.
    if (std::abs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
    return glm::quatLookAtLH(dir, up);
}

// The holder turns only in the combat stance: in the upgrade stance the weapon is on display, and a
// tap on the play area must not swing it away.
void PlayerGunController::OnTapDown(glm::vec3 point) {
    WeaponRoot* weapon = currentWeapon();
    if (weapon == nullptr || !_isCombatStance) return;
    // Weapons that are not automatic turn by a tween on the press; automatic ones are turned in
    // OnTapHold.
    if (!weapon->weaponStats.isAutomatic) {
        engine::TweenSystem& tw = world().GetSystem<engine::TweenSystem>();
        tw.Kill(Holder());
        tw.Rotate(Holder(), LookRotationTo(point), kAimTurnDuration);
    }
    weapon->OnTapDown(point);
}

void PlayerGunController::OnTapHold(glm::vec3 point) {
    WeaponRoot* weapon = currentWeapon();
    if (weapon == nullptr || !_isCombatStance) return;
    if (weapon->weaponStats.isAutomatic || weapon->fireOnUp) {
        // The share of the remaining turn made in this frame: 0.25 closes a quarter of the gap.
        // The clamp stops a long frame from overshooting the point.
        const float factor = std::clamp(time().deltaTime * kHoldFollowRate, 0.f, 1.f);
        Holder().SetRotation(glm::slerp(Holder().rotation(), LookRotationTo(point), factor));
    }
    weapon->OnTapHold(point);
}

void PlayerGunController::OnTapUp(glm::vec3 point) {
    WeaponRoot* weapon = currentWeapon();
    // A release during the upgrade stance can be dropped, since EnterStance cancelled the fire on
    // entering it.
    if (weapon == nullptr || !_isCombatStance) return;
    weapon->OnTapUp(point);
}

glm::vec3 PlayerGunController::raycastOffset() const {
    WeaponRoot* weapon = currentWeapon();
    if (weapon == nullptr) return glm::vec3(0);
    return PlayerTapHit::ScaledOffset(weapon->raycastOffset, world().GetSystem<engine::Input>().screen().height());
}

AimAdjustStats PlayerGunController::aimAdjustStats() const {
    WeaponRoot* weapon = currentWeapon();
    // Explicit zeros, because a default AimAdjustStats would bring half a second and 20 pixels of
    // wobble without a weapon.
    return weapon != nullptr ? weapon->aimAdjustStats : AimAdjustStats{0, 0};
}

bool PlayerGunController::canFire() const {
    WeaponRoot* weapon = currentWeapon();
    return weapon != nullptr && weapon->canFire();
}

}  // namespace Weapon
