/*
 * Drives a combat stage from activation to its outcome. StageActivated wakes and scales the
 * targets, then starts a routine that plays the entry moves, sends the targets and hands them to
 * the camera. Deaths come back through the mover's callback, which starts a second routine; that
 * one waits for the entry to finish and for any hold by the player's death, then collects the
 * drops and reports success. The two routines meet in the flags _onStartingMoveSeqCompleted,
 * _allDeadStarted and _heldByPlayerDeath. Init must run before activation, as it connects both
 * death reports.
 */
#include "src/level/BasicStageRoot.h"

#include <cmath>
#include <span>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "engine/serial/Fields.h"
#include "engine/serial/LoadAids.h"
#include "src/core/GameSignals.h"
#include "src/currency/CurrencyManager.h"
#include "src/level/EnemyMover.h"
#include "src/movement/BasePlayerMovementController.h"
#include "src/movement/PlayerCameraController.h"
#include "src/movement/PlayerPositionController.h"
#include "src/player/PlayerHealthController.h"
#include "src/target/AdaptiveDifficultyManager.h"
#include "src/target/Enemy.h"
#include "src/weapon/PlayerGunController.h"

namespace Level {

void BasicStageRoot::Describe(engine::Fields& f) {
    f.Field("OnStartingMovementSequenceComplete", &BasicStageRoot::OnStartingMovementSequenceComplete);
    f.Field("OnStageActive", &BasicStageRoot::OnStageActive);
    f.Field("OnStageDisable", &BasicStageRoot::OnStageDisable);
    f.Field("startingMovementSequence", &BasicStageRoot::startingMovementSequence);
    f.Field("enemyMover", &BasicStageRoot::enemyMover);
    f.Field("disableAdaptiveDifficulty", &BasicStageRoot::disableAdaptiveDifficulty);
    f.Field("doNotCountThisStageAsAdaptiveDifficultyResult",
            &BasicStageRoot::doNotCountThisStageAsAdaptiveDifficultyResult);
}

// Injected pointers and progress flags are left at their defaults, so a copy starts as a fresh
// stage and passes the guard in Init. A new authored field has to be added to this list as well as
// to Describe, or copies lose it.
BasicStageRoot::BasicStageRoot(const BasicStageRoot& other)
    : BaseStage(other),
      engine::di::IInjectable(other),
      OnStartingMovementSequenceComplete(other.OnStartingMovementSequenceComplete),
      OnStageActive(other.OnStageActive),
      OnStageDisable(other.OnStageDisable),
      startingMovementSequence(other.startingMovementSequence),
      enemyMover(other.enemyMover),
      disableAdaptiveDifficulty(other.disableAdaptiveDifficulty),
      doNotCountThisStageAsAdaptiveDifficultyResult(other.doNotCountThisStageAsAdaptiveDifficultyResult) {}

void BasicStageRoot::OnAfterLoad() {
    engine::FillFromChildrenIfEmpty(startingMovementSequence, gameObject());
    if (!enemyMover) enemyMover = gameObject().GetComponentInChildren<EnemyMover>(true);
}

void BasicStageRoot::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &BasicStageRoot::Init);
}

void BasicStageRoot::Init(Player::PlayerPositionController& positionController,
                          Manager::CurrencyManager& currencyManager,
                          Player::PlayerCameraController& playerCameraController,
                          Player::PlayerHealthController& playerHealthController,
                          Weapon::PlayerGunController& playerGunController, Signals::GameSignals& gameSignals,
                          Target::AdaptiveDifficultyManager* adaptiveDifficultyManager) {
    // A set _gameSignals marks the stage as injected, so a second call returns before it
    // subscribes to the player's death again. OnDestroy clears the pointer, which lifts the guard.
    if (_gameSignals != nullptr) return;
    _playerPositionController = &positionController;
    _currencyManager = &currencyManager;
    _playerCameraController = &playerCameraController;
    _playerHealthController = &playerHealthController;
    _playerGunController = &playerGunController;
    _gameSignals = &gameSignals;
    // This one dependency is a pointer and may be null; ApplyDifficulty then uses a speed factor
    // of 1.
    _adaptiveDifficultyManager = adaptiveDifficultyManager;
    _onStartingMoveSeqCompleted = false;
    // The mover has a single callback slot, not a list of listeners, so this assignment replaces
    // whatever was there.
    if (EnemyMover* mover = enemyMover.Get()) mover->OnAllEnemiesDead = [this] { OnAllEnemiesDead(); };
    playerHealthController.OnPlayerDead.Add(this, &BasicStageRoot::OnPlayerDead);
}

void BasicStageRoot::OnDestroy() {
    // The callback captures this stage's raw pointer, so it must be emptied before the stage goes,
    // or a later death would call into a destroyed object.
    if (EnemyMover* mover = enemyMover.Get()) mover->OnAllEnemiesDead = nullptr;
    if (Player::PlayerHealthController* health = _playerHealthController.Get())
        health->OnPlayerDead.Remove(this, &BasicStageRoot::OnPlayerDead);
    _gameSignals = nullptr;
}

std::vector<Target::BaseEntity*> BasicStageRoot::entities() const {
    if (EnemyMover* mover = enemyMover.Get()) return mover->entities();
    return {};
}

// Entities that are not of type Enemy are passed over.
void BasicStageRoot::SetEnemiesRagdoll(bool active) {
    for (Target::BaseEntity* e : entities())
        if (auto* enemy = dynamic_cast<Target::Enemy*>(e)) enemy->SetRagdollActive(active);
}

// Targets wait frozen until their stage comes.
void BasicStageRoot::Start() {
    if (!hasStageActivated) SetEnemiesRagdoll(false);
}

// Multiplies the targets' own values in place, so a second call would scale the already scaled
// numbers.
void BasicStageRoot::ApplyDifficulty() {
    if (disableAdaptiveDifficulty) return;
    const float health = Target::AdaptiveDifficultyManager::CurrentHealthDifficulty();
    const float speed = _adaptiveDifficultyManager != nullptr ? _adaptiveDifficultyManager->GetDifficultySpeedCoef() : 1.f;
    for (Target::BaseEntity* e : entities()) {
        auto* enemy = dynamic_cast<Target::Enemy*>(e);
        if (enemy == nullptr) continue;
        // The product is cut towards zero, not rounded: 50 health at a factor of 1.25 gives 62.5,
        // stored as 62. Current health is then refilled to the new maximum.
        enemy->maxHealth = static_cast<int>(std::trunc(static_cast<float>(enemy->maxHealth) * health));
        enemy->currentHealth = enemy->maxHealth;
        enemy->moveSpeed *= speed;
    }
}

void BasicStageRoot::StageActivated() {
    BaseStage::StageActivated();
    SetEnemiesRagdoll(true);
    ApplyDifficulty();
    StartRoutine(StartingMovementRoutine());
    OnStageActive.Invoke();
    if (_gameSignals != nullptr) {
        // The signal carries a pointer to this local list, valid only during the call; a listener
        // that needs the targets later must copy them.
        const std::vector<Target::BaseEntity*> list = entities();
        _gameSignals->OnStageStarted.Invoke(this, &list);
    }
}

void BasicStageRoot::StageDisabled() {
    BaseStage::StageDisabled();
    OnStageDisable.Invoke();
}

engine::Routine BasicStageRoot::StartingMovementRoutine() {
    Player::PlayerCameraController* camera = _playerCameraController;
    // The camera controller stays off throughout the entry and comes back on only if a target is
    // still alive at the end.
    if (camera != nullptr) camera->SetEnabled(false);
    for (const auto& ref : startingMovementSequence) {
        Movement::BasePlayerMovementController* move = ref.Get();
        if (move == nullptr) continue;
        move->ActivateMovement();
        Player::PlayerPositionController* mover = _playerPositionController;
        // Each move must end before the next begins. Without a position controller there is
        // nothing to wait for, and the moves are activated one after another at once.
        if (mover != nullptr) co_await engine::WaitWhile{[mover] { return mover->isMoving(); }};
    }
    OnStartingMovementSequenceComplete.Invoke();
    if (_playerGunController != nullptr) _playerGunController->SetMaxLookAngle(kMaxLookAngle);
    co_await engine::WaitForSeconds{kSendDelay};
    // Fetched only after the waits, because the mover may have been destroyed in the meantime.
    EnemyMover* mover = enemyMover.Get();
    if (mover != nullptr && _playerPositionController != nullptr)
        mover->StartMove(&_playerPositionController->characterRoot());
    // A stage without a mover has no targets: all of none are dead.
    if (mover == nullptr || mover->allUnitsAreDead()) {
        // Targets can die during the entry or the half second after it. This check also ends a
        // stage whose mover has an empty list: 0 deaths against 0 targets counts as all dead,
        // while the mover's callback needs a death to fire.
        StartAllDeadRoutine();
    } else if (camera != nullptr) {
        const std::vector<Target::BaseEntity*> list = mover->entities();
        camera->SetEntityFocusList(std::span<Target::BaseEntity* const>(list));
        camera->SetEnabled(true);
    }
    // Set last, after the camera has been dealt with, because AllDeadRoutine waits for this flag
    // before it goes on.
    _onStartingMoveSeqCompleted = true;
}

void BasicStageRoot::OnAllEnemiesDead() { StartAllDeadRoutine(); }

void BasicStageRoot::StartAllDeadRoutine() {
    // The mover's report and the arrival check can both see the last death; the stage ends once.
    if (_allDeadStarted) return;
    // Set before the routine starts, so a request arriving while it starts is already turned away.
    _allDeadStarted = true;
    StartRoutine(AllDeadRoutine());
}

engine::Routine BasicStageRoot::AllDeadRoutine() {
    // If the last target dies while the player is still being carried in, success waits for the
    // entry to finish.
    co_await engine::WaitUntil{[this] { return _onStartingMoveSeqCompleted; }};
    // A player who fell in the same moment as the last target has failed the stage: the win waits for
    // the fail panel's recovery (a try-again reloads the scene instead).
    co_await engine::WaitWhile{[this] { return _heldByPlayerDeath; }};
    if (_gameSignals != nullptr) _gameSignals->OnLastEnemyKilledStage.Invoke();
    co_await engine::WaitForSecondsRealtime{kCollectDelay};
    // With no currency manager there are no drops to wait for, so success is reported directly.
    if (_currencyManager == nullptr) {
        InvokeStageSuccess();
        co_return;
    }
    // The stars' completion is ignored; the stage ends on the callback of the currency collection
    // below.
    _currencyManager->CollectAllStarsWithAnim([] {});
    // The collection may finish after the stage is destroyed. The Ref then reads null and nothing
    // is reported, where a captured raw pointer would dangle.
    engine::Ref<BasicStageRoot> self(this);
    _currencyManager->CollectAllCurrenciesWithAnim([self] {
        if (BasicStageRoot* stage = self.Get()) stage->InvokeStageSuccess();
    });
}

void BasicStageRoot::OnPlayerDead() {
    // Each injected stage hears the player's death, but only an active one has a win to hold back.
    // The hold is set before the failure is reported, so a listener that calls ResumeAfterRecovery
    // during the event is not overridden.
    if (hasStageActivated) _heldByPlayerDeath = true;
    InvokeStageFailed();
}

}  // namespace Level
