/*
 * Carries gameplay events between the systems of a level, so that senders and listeners need not
 * know each other. Each event is a typed slot: listeners add a handler, senders invoke it with the
 * payload. GameManager shows a typical chain, where a fire press leads to OnPlayerTapPlay and that
 * to StartLevel. ForEachSlot repeats the slots as a hand-kept list with readable names, so the
 * fields and that list must change together.
 */
#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"

// Payload types belong to the subsystems that raise them; the bus only names them.
namespace Weapon {
// Fixing the underlying type to int makes these enums complete enough to pass by value without
// their full headers. The defining headers must use the same underlying type, or the declarations
// clash.
enum class WeaponKey : int;
enum class WeaponPartType : int;
enum class WeaponAlignmentType : int;
}  // namespace Weapon
namespace Target {
// Declared only, since the payloads are pointers to them. A handler that looks inside an object
// has to include its real header.
class BaseEntity;
class Enemy;
class DestructibleObject;
}  // namespace Target
namespace Level {
class BaseStage;
}
namespace Mission {
class BaseMissionData;
}
namespace Audio {
enum class TypeOfAudio : int;
}

namespace Signals {

/// Gameplay news of one level scene. Each field is an event slot; the order is the bus's fixed
/// declaration order. Created by the level scene's container and gone with the scene.
class GameSignals {
public:
    engine::Event<> StartGame;
    // A request, raised by GameManager on the first tap or on a rewarded meteor or flash bomb.
    // OnLevelStarted is the separate news that GameManager answers by clearing the waiting panels.
    engine::Event<> StartLevel;
    engine::Event<> OnLevelStarted;
    engine::Event<> OnLevelFailed;
    engine::Event<> OnStageFailed;
    // GameManager answers by clearing all panels and building the win screen, so panels spawned
    // before that handler runs do not survive it.
    engine::Event<> OnLevelSucceed;
    engine::Event<> OnPlayerWeaponChanged;
    engine::Event<> OnPlayerWeaponUpgraded;
    engine::Event<> OnPlayerWeaponFired;
    // Separate from OnPlayerWeaponFired because it carries a flag; a handler for one does not fit
    // the other.
    engine::Event<bool> OnPlayerWeaponFiredChargeGun;
    engine::Event<> OnPlayerWeaponReload;
    engine::Event<> OnPlayerWeaponReloadStart;
    engine::Event<> OnPlayerStartedMoving;
    engine::Event<> OnPlayerStoppedMoving;
    engine::Event<Weapon::WeaponKey, Weapon::WeaponPartType> OnPlayerWeaponDataUpgraded;
    // GameManager resets the adaptive difficulty on this event. The payload says which weapon
    // evolved.
    engine::Event<Weapon::WeaponKey> OnPlayerWeaponEvolved;
    engine::Event<> OnPlayerTakeDamage;
    engine::Event<> OnPlayerDead;
    engine::Event<> OnLastEnemyKilledStage;
    // Not the same moment as OnLevelSucceed: here GameManager only removes the pause panel, and
    // the win screen waits for the other event.
    engine::Event<> OnLastEnemyKilledLevel;
    // The entity travels as a raw pointer, so the event passes no ownership to its handlers.
    engine::Event<Target::BaseEntity*> OnEnemyDied;
    /// (entity, position of the hitting object, head hit)
    engine::Event<Target::BaseEntity*, glm::vec3, bool> OnEnemyTakeDamage;
    engine::Event<Target::BaseEntity*> OnChestBoxTakeDamage;
    engine::Event<Target::BaseEntity*> OnChestBoxDie;
    // Carries a DestructibleObject, while the chest events carry a BaseEntity, so one handler
    // cannot serve both.
    engine::Event<Target::DestructibleObject*> OnBarrelBoxDie;
    // GameManager listens only until a press starts the level and ignores the position.
    engine::Event<glm::vec3> OnFireRequestDown;
    engine::Event<glm::vec3> OnFireRequestUp;
    engine::Event<glm::vec3> OnFireRequestHolding;
    /// (stage, its enemies; null from stages without a list)
    engine::Event<Level::BaseStage*, const std::vector<Target::BaseEntity*>*> OnStageStarted;
    engine::Event<> OnStageSucceed;
    engine::Event<> OnStageFinish;
    engine::Event<> OnNextLevelClick;
    engine::Event<> OnTryAgainClick;
    engine::Event<> OnWeaponUpgradePanelVisibile;
    engine::Event<> OnWeaponUpgradePanelHidden;
    engine::Event<> OnNewUpgradeAvailable;
    engine::Event<Weapon::WeaponAlignmentType> OnWeaponAlignmentTypeChanged;
    engine::Event<int> OnNewCharmUnlocked;
    engine::Event<int> OnCharmEquipped;
    /// Kill count of the running combo, this kill included.
    engine::Event<int> OnCombo;
    // Its argument is a kill count, like that of OnCombo.
    engine::Event<int> OnComboFinished;
    /// Remaining combo time as a fraction.
    engine::Event<float> OnComboRemainingProgress;
    engine::Event<Target::Enemy*, glm::vec3> OnHeadShot;
    engine::Event<Mission::BaseMissionData*> OnMissionCreated;
    engine::Event<Mission::BaseMissionData*> OnMissionProgress;
    engine::Event<Mission::BaseMissionData*> OnMissionCompleted;
    engine::Event<bool> OnAllMissionsCompleted;
    engine::Event<Mission::BaseMissionData*> OnMissionsRewardCollected;
    engine::Event<> ResetMissionsData;
    engine::Event<> ResetMissionsUI;
    engine::Event<> OnBossRewardClaimed;
    engine::Event<int> OnCreateCharmForRender;
    /// Signed change of money: the added amount, or the negated spent amount.
    engine::Event<int> OnPlayerCurrencyChanged;
    /// The new star total (not a change).
    engine::Event<int> OnPlayerCurrencyStarChanged;
    engine::Event<Audio::TypeOfAudio, glm::vec3> OnPlaySound;
    // Names only the type of sound, without a position, so the payload cannot single out one of
    // several sounds of the same type.
    engine::Event<Audio::TypeOfAudio> OnStopSound;
    engine::Event<> OnFlashBombFired;
    // Like OnFlashBombFired, it makes GameManager start the level if it is not running yet.
    engine::Event<> OnMeteorFired;
    // Raised by GameManager on the first fire press and also handled by it, so any other sender
    // can start the level the same way.
    engine::Event<> OnPlayerTapPlay;
    engine::Event<> SwitchToUpgradeMode;
    engine::Event<> SwitchToWeaponMode;
    // GameManager closes the fail panel and eases the difficulty when this arrives.
    engine::Event<> OnFailRewardedRecoverSuccess;
    engine::Event<> OnRewardedMeteorCountChanged;
    engine::Event<> OnBalloonLevelRequested;
    engine::Event<> OnFortuneWheelRewardedWatched;
    engine::Event<> OnShouldUseSkinChanged;

    /// Calls `v(name, slot, argumentNames...)` for every slot, in declaration order (diagnostics: the trace
    /// subscribes to every slot through it). A slot added above must be added here too; a test checks
    /// that the visit covers the whole bus.
    template <class Visitor>
    void ForEachSlot(Visitor&& v) {
        // The visitor must be generic and variadic: the slot type changes from call to call, and
        // so does the number of names, from none to three. Slots are passed as non-const
        // references so that the visitor can subscribe to them. The visitor itself is called
        // repeatedly as an lvalue and is not forwarded, since a moved-from visitor could not be
        // used for the next slot.
        v("StartGame", StartGame);
        v("StartLevel", StartLevel);
        v("OnLevelStarted", OnLevelStarted);
        v("OnLevelFailed", OnLevelFailed);
        v("OnStageFailed", OnStageFailed);
        v("OnLevelSucceed", OnLevelSucceed);
        v("OnPlayerWeaponChanged", OnPlayerWeaponChanged);
        v("OnPlayerWeaponUpgraded", OnPlayerWeaponUpgraded);
        v("OnPlayerWeaponFired", OnPlayerWeaponFired);
        v("OnPlayerWeaponFiredChargeGun", OnPlayerWeaponFiredChargeGun, "flag");
        v("OnPlayerWeaponReload", OnPlayerWeaponReload);
        v("OnPlayerWeaponReloadStart", OnPlayerWeaponReloadStart);
        v("OnPlayerStartedMoving", OnPlayerStartedMoving);
        v("OnPlayerStoppedMoving", OnPlayerStoppedMoving);
        // One name per event argument, in the order of the Event's template list; here the weapon
        // key comes before the part type.
        v("OnPlayerWeaponDataUpgraded", OnPlayerWeaponDataUpgraded, "weaponKey", "partType");
        v("OnPlayerWeaponEvolved", OnPlayerWeaponEvolved, "weaponKey");
        v("OnPlayerTakeDamage", OnPlayerTakeDamage);
        v("OnPlayerDead", OnPlayerDead);
        v("OnLastEnemyKilledStage", OnLastEnemyKilledStage);
        v("OnLastEnemyKilledLevel", OnLastEnemyKilledLevel);
        v("OnEnemyDied", OnEnemyDied, "entity");
        // The longest payload: three arguments, so three names. Changing the event's arguments
        // means changing the names here as well.
        v("OnEnemyTakeDamage", OnEnemyTakeDamage, "entity", "position", "headHit");
        v("OnChestBoxTakeDamage", OnChestBoxTakeDamage, "entity");
        v("OnChestBoxDie", OnChestBoxDie, "entity");
        v("OnBarrelBoxDie", OnBarrelBoxDie, "object");
        v("OnFireRequestDown", OnFireRequestDown, "position");
        v("OnFireRequestUp", OnFireRequestUp, "position");
        v("OnFireRequestHolding", OnFireRequestHolding, "position");
        // The second name stands for a pointer that may be null, so a visitor that prints the list
        // has to test it first.
        v("OnStageStarted", OnStageStarted, "stage", "enemies");
        v("OnStageSucceed", OnStageSucceed);
        v("OnStageFinish", OnStageFinish);
        v("OnNextLevelClick", OnNextLevelClick);
        v("OnTryAgainClick", OnTryAgainClick);
        v("OnWeaponUpgradePanelVisibile", OnWeaponUpgradePanelVisibile);
        v("OnWeaponUpgradePanelHidden", OnWeaponUpgradePanelHidden);
        v("OnNewUpgradeAvailable", OnNewUpgradeAvailable);
        v("OnWeaponAlignmentTypeChanged", OnWeaponAlignmentTypeChanged, "alignment");
        v("OnNewCharmUnlocked", OnNewCharmUnlocked, "charm");
        v("OnCharmEquipped", OnCharmEquipped, "charm");
        v("OnCombo", OnCombo, "kills");
        v("OnComboFinished", OnComboFinished, "kills");
        v("OnComboRemainingProgress", OnComboRemainingProgress, "remaining");
        v("OnHeadShot", OnHeadShot, "enemy", "position");
        v("OnMissionCreated", OnMissionCreated, "mission");
        v("OnMissionProgress", OnMissionProgress, "mission");
        v("OnMissionCompleted", OnMissionCompleted, "mission");
        v("OnAllMissionsCompleted", OnAllMissionsCompleted, "flag");
        v("OnMissionsRewardCollected", OnMissionsRewardCollected, "mission");
        v("ResetMissionsData", ResetMissionsData);
        v("ResetMissionsUI", ResetMissionsUI);
        v("OnBossRewardClaimed", OnBossRewardClaimed);
        v("OnCreateCharmForRender", OnCreateCharmForRender, "charm");
        v("OnPlayerCurrencyChanged", OnPlayerCurrencyChanged, "change");
        // Both currency events carry an int but mean different things. Spending 50 money sends -50
        // as the change, while stars going from 10 to 13 send 13 as the total, not 3.
        v("OnPlayerCurrencyStarChanged", OnPlayerCurrencyStarChanged, "total");
        v("OnPlaySound", OnPlaySound, "sound", "position");
        v("OnStopSound", OnStopSound, "sound");
        v("OnFlashBombFired", OnFlashBombFired);
        v("OnMeteorFired", OnMeteorFired);
        v("OnPlayerTapPlay", OnPlayerTapPlay);
        v("SwitchToUpgradeMode", SwitchToUpgradeMode);
        v("SwitchToWeaponMode", SwitchToWeaponMode);
        v("OnFailRewardedRecoverSuccess", OnFailRewardedRecoverSuccess);
        v("OnRewardedMeteorCountChanged", OnRewardedMeteorCountChanged);
        v("OnBalloonLevelRequested", OnBalloonLevelRequested);
        v("OnFortuneWheelRewardedWatched", OnFortuneWheelRewardedWatched);
        v("OnShouldUseSkinChanged", OnShouldUseSkinChanged);
    }
};

}  // namespace Signals
