/*
 * Drives a level from the first stage to its end as a chain of callbacks. The StartLevel signal
 * activates the stage at currentStageIndex. That stage's success event detaches it, and
 * DecideNextStage picks what follows: the wheel, an interstitial, the next stage or the end of the
 * level. Waits are handed to collaborators whose callbacks hold a Ref to the root, so one that
 * arrives after the root is gone does nothing. Init must run first, since it stores the
 * collaborators and subscribes the handlers; OnDestroy takes the handlers off again.
 */
#include "src/level/LevelRoot.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/serial/Fields.h"
#include "engine/serial/LoadAids.h"
#include "engine/tween/TweenSystem.h"
#include "src/ads/AdManagerHelper.h"
#include "src/core/ABHelper.h"
#include "src/core/GameSignals.h"
#include "src/core/GameSpeed.h"
#include "src/core/UISignals.h"
#include "src/fortune/FortuneWheelMechanic.h"
#include "src/level/BaseStage.h"
#include "src/level/BasicStageRoot.h"
#include "src/level/EnemyMover.h"
#include "src/movement/PlayerPositionController.h"
#include "src/progression/GameData.h"
#include "src/target/BaseEntity.h"
#include "src/tutorial/TutorialManager.h"
#include "src/ui/UIManager.h"
#include "src/upgrade/LevelEndForceUpgradeManager.h"

namespace Level {

// The checks run in order of priority and the first match wins. The wheel and the interstitial
// never compete for the same gap: with 8 stages, n / 2 is 4, so the wheel can come after index 2
// and the interstitial after index 3.
NextStageStep DecideNextStage(const NextStageInputs& in) {
    const int n = in.stageCount;
    const int i = in.stageIndex;
    // Also catches an empty stage list: with n = 0 and i = 0, 1 >= 0 ends the level.
    if (i + 1 >= n) return NextStageStep::LevelEnd;
    // Levels 1, 3, 8 and 10 give 1 or 3 here and qualify for the wheel; level 7 gives 0 and does
    // not.
    const int cycle = in.levelCounter % 7;
    if ((cycle == 1 || cycle == 3) && !in.disableFortuneWheel && in.fortuneWheelSwitch > 0 && n > 5 && n / 2 == i + 2)
        return NextStageStep::FortuneWheel;
    if (n >= 6 && !in.disableMidStageInter && i + 1 == n / 2 && in.interstitialAvailable)
        return NextStageStep::Interstitial;
    return NextStageStep::NextStage;
}

// Both hooks stay empty until first use or until a caller sets them. Set them as a pair:
// UseAdGateway fills both, so it overwrites a lone replacement as soon as the empty one is needed.
std::function<bool()> LevelRoot::s_isInterstitialAvailable;
std::function<bool(const std::string&, std::function<void()>)> LevelRoot::s_showInterstitial;

void LevelRoot::UseAdGateway() {
    s_isInterstitialAvailable = [] { return Manager::AdManagerHelper::IsInterstitialAvailable(); };
    s_showInterstitial = [](const std::string& placement, std::function<void()> onClosed) {
        return Manager::AdManagerHelper::ShowInterstitial(placement, std::move(onClosed));
    };
}

namespace {
bool InterstitialAvailable() {
    if (!LevelRoot::s_isInterstitialAvailable) LevelRoot::UseAdGateway();
    return LevelRoot::s_isInterstitialAvailable();
}
bool ShowInterstitial(const std::string& placement, std::function<void()> onClosed) {
    if (!LevelRoot::s_showInterstitial) LevelRoot::UseAdGateway();
    return LevelRoot::s_showInterstitial(placement, std::move(onClosed));
}
}  // namespace

// currentStageIndex is not among the fields, so a level loaded through them starts at index 0.
void LevelRoot::Describe(engine::Fields& f) {
    f.Field("stages", &LevelRoot::stages);
    f.Field("spawnPosition", &LevelRoot::spawnPosition);
    f.Field("disableAdsForSuccess", &LevelRoot::disableAdsForSuccess);
    f.Field("disableMidStageInter", &LevelRoot::disableMidStageInter);
    f.Field("disableFortuneWheel", &LevelRoot::disableFortuneWheel);
    f.Field("isThisBossLevel", &LevelRoot::isThisBossLevel);
    f.Field("disableLevelEndForceUpgrade", &LevelRoot::disableLevelEndForceUpgrade);
}

// The collaborators, _attached and the two progress flags keep their defaults. _gameSignals in
// particular must stay null: copying it would make Init return early and leave the copy without
// subscriptions.
LevelRoot::LevelRoot(const LevelRoot& other)
    : engine::Component(other),
      engine::di::IInjectable(other),
      stages(other.stages),
      spawnPosition(other.spawnPosition),
      disableAdsForSuccess(other.disableAdsForSuccess),
      disableMidStageInter(other.disableMidStageInter),
      disableFortuneWheel(other.disableFortuneWheel),
      isThisBossLevel(other.isThisBossLevel),
      disableLevelEndForceUpgrade(other.disableLevelEndForceUpgrade),
      currentStageIndex(other.currentStageIndex) {}

void LevelRoot::OnAfterLoad() { engine::FillFromChildrenIfEmpty(stages, gameObject()); }

void LevelRoot::InjectDependencies(engine::di::Container& container) { container.Call(this, &LevelRoot::Init); }

void LevelRoot::Init(Signals::GameSignals& gameSignals, Signals::UISignals& uiSignals, Data::GameData& gameData,
                     UI::UIManager& uiManager, Player::PlayerPositionController& playerPositionController,
                     Manager::LevelEndForceUpgradeManager& levelEndForceUpgradeManager,
                     Tutorial::TutorialManager& tutorialManager,
                     Manager::FortuneWheelMechanic& fortuneWheelMechanic) {
    // _gameSignals doubles as the mark that injection has happened; a second pass would add each
    // handler twice.
    if (_gameSignals != nullptr) return;
    _gameSignals = &gameSignals;
    _uiSignals = &uiSignals;
    _gameData = &gameData;
    _uiManager = &uiManager;
    _playerPositionController = &playerPositionController;
    _levelEndForceUpgradeManager = &levelEndForceUpgradeManager;
    _tutorialManager = &tutorialManager;
    _fortuneWheelMechanic = &fortuneWheelMechanic;

    gameSignals.StartLevel.Add(this, &LevelRoot::StartLevel);
    // Needs _playerPositionController and therefore comes after the assignments. StartLevel places
    // the player once more, which undoes any movement in between.
    PlacePlayer();
    tempLevelRootIsCurrentLevelBossLevel = isThisBossLevel;
    gameSignals.OnTryAgainClick.Add(this, &LevelRoot::OnTryAgainClick);
    gameSignals.OnFailRewardedRecoverSuccess.Add(this, &LevelRoot::OnFailRewardedRecoverSuccess);
    gameSignals.OnLastEnemyKilledStage.Add(this, &LevelRoot::OnLastEnemyKilledStage);
}

void LevelRoot::Start() { engine::Debug::Log("Level Root Started"); }

void LevelRoot::OnDestroy() {
    // The stage may outlive the root, so its events must drop the root's handlers first.
    if (BaseStage* stage = _attached.Get()) Detach(*stage);
    if (_gameSignals != nullptr) {
        _gameSignals->StartLevel.Remove(this, &LevelRoot::StartLevel);
        _gameSignals->OnTryAgainClick.Remove(this, &LevelRoot::OnTryAgainClick);
        _gameSignals->OnFailRewardedRecoverSuccess.Remove(this, &LevelRoot::OnFailRewardedRecoverSuccess);
        _gameSignals->OnLastEnemyKilledStage.Remove(this, &LevelRoot::OnLastEnemyKilledStage);
    }
    _gameSignals = nullptr;
}

// Without game data the counter reads 0, which rules out both the wheel (0 % 7 is 0) and the
// interstitial at the level's end.
int LevelRoot::LevelCounter() const { return _gameData != nullptr ? _gameData->currentLevel : 0; }

engine::Transform* LevelRoot::playerTransform() const {
    Player::PlayerPositionController* mover = _playerPositionController.Get();
    return mover != nullptr ? &mover->characterRoot() : nullptr;
}

void LevelRoot::PlacePlayer() {
    engine::Transform* player = playerTransform();
    engine::Transform* spawn = spawnPosition.Get();
    if (player == nullptr || spawn == nullptr) return;
    player->SetPositionAndRotation(spawn->position(), spawn->rotation());
}

// Null has two causes: an index outside the list, or an entry whose Ref is empty.
// ActivateCurrentStage reports both with the same error.
BaseStage* LevelRoot::GetStage(int index) const {
    return index >= 0 && index < stageCount() ? stages[std::size_t(index)].Get() : nullptr;
}

void LevelRoot::StartLevel() {
    // StartLevel comes once per scene; a second one would activate the running stage again.
    if (_hasLevelStarted) return;
    PlacePlayer();
    ActivateCurrentStage();
    // Raised after activation, so listeners find the first stage already running. It is raised
    // even when ActivateCurrentStage found no stage.
    if (_gameSignals != nullptr) _gameSignals->OnLevelStarted.Invoke();
    _hasLevelStarted = true;
}

void LevelRoot::ActivateCurrentStage() {
    BaseStage* stage = GetStage(currentStageIndex);
    if (stage == nullptr) {
        engine::Debug::LogError("LevelRoot '" + gameObject().name + "': no stage at index " +
                                std::to_string(currentStageIndex));
        return;
    }
    // The handlers and _attached are set before StageActivated, so a stage that succeeds or fails
    // during its own activation is still heard.
    stage->OnStageSucceedEvent.Add(this, &LevelRoot::OnStageSucceed);
    stage->OnStageFailedEvent.Add(this, &LevelRoot::OnStageFailed);
    _attached = stage;
    stage->StageActivated();
}

void LevelRoot::Detach(BaseStage& stage) {
    stage.OnStageSucceedEvent.Remove(this, &LevelRoot::OnStageSucceed);
    stage.OnStageFailedEvent.Remove(this, &LevelRoot::OnStageFailed);
    // The check keeps _attached intact when the stage being detached is not the one it refers to.
    if (_attached.Get() == &stage) _attached.Reset();
}

void LevelRoot::OnStageSucceed(BaseStage* stage) {
    if (!stage->hasStageActivated) engine::Debug::LogError("Somethings wrong here");
    // Detaching before StageDisabled keeps events raised during the shutdown from reaching the
    // root, so one stage cannot advance the sequence twice.
    Detach(*stage);
    stage->StageDisabled();
    HandleNextStageSwitch();
}

// A case that returns has handed the continuation to a callback or a routine; a case that breaks
// falls through to ActivateNextStage. Doing both would skip a stage.
void LevelRoot::HandleNextStageSwitch() {
    NextStageInputs in;
    in.stageCount = stageCount();
    in.stageIndex = currentStageIndex;
    in.levelCounter = LevelCounter();
    in.disableFortuneWheel = disableFortuneWheel;
    in.disableMidStageInter = disableMidStageInter;
    in.fortuneWheelSwitch = Manager::ABHelper::fortuneWheelMechanic;
    // Asked only where an interstitial could be due, as the gateway's answer may change state.
    const int n = in.stageCount;
    // Repeats the interstitial conditions of DecideNextStage; change both together, or
    // availability stays false at an index where the decision wants it.
    in.interstitialAvailable = n >= 6 && !disableMidStageInter && currentStageIndex + 1 == n / 2 &&
                               InterstitialAvailable();

    switch (DecideNextStage(in)) {
        case NextStageStep::LevelEnd:
            // Raised here because the last stage never passes through ActivateNextStage, which
            // raises it for the others.
            if (_gameSignals != nullptr) _gameSignals->OnStageSucceed.Invoke();
            StartRoutine(LevelSuccessRoutine());
            return;
        case NextStageStep::FortuneWheel: {
            engine::Transform* player = playerTransform();
            // With no player or no wheel mechanic the wheel is dropped and the next stage starts
            // at once.
            if (player == nullptr || _fortuneWheelMechanic == nullptr) break;
            glm::vec3 direction = player->forward();
            // Flattens the view direction so the wheel stands at the player's height. A forward of
            // (0.6, 0.8, 0) becomes (1, 0, 0) and puts the wheel 15 units along x. A player
            // looking straight up or down leaves a length near 0; the direction then stays zero
            // instead of being divided by it, and the player keeps the current rotation.
            direction.y = 0;
            const float length = glm::length(direction);
            direction = length > 1e-5f ? direction / length : glm::vec3(0);
            const glm::quat facing =
                direction == glm::vec3(0) ? player->rotation() : glm::quatLookAtLH(direction, glm::vec3(0, 1, 0));
            world().GetSystem<engine::TweenSystem>().Rotate(*player, facing, 1.f);
            // The half turn about the vertical axis makes the wheel face back towards the player.
            const glm::quat wheelRotation =
                facing * glm::angleAxis(glm::radians(180.f), glm::vec3(0, 1, 0));
            _fortuneWheelMechanic->StartMechanic(player->position() + direction * 15.f, wheelRotation,
                                                 [self = engine::Ref<LevelRoot>(this)] {
                                                     if (LevelRoot* root = self.Get()) root->ActivateNextStage();
                                                 });
            return;
        }
        case NextStageStep::Interstitial: {
            const std::string placement =
                Manager::AdPlacements::LevelPlacement(LevelCounter(), currentStageIndex);
            // On true the closing callback starts the next stage; on false no callback is counted
            // on, and the break starts it directly.
            if (ShowInterstitial(placement, [self = engine::Ref<LevelRoot>(this)] {
                    if (LevelRoot* root = self.Get()) root->ActivateNextStage();
                }))
                return;
            break;
        }
        case NextStageStep::NextStage:
            break;
    }
    ActivateNextStage();
}

void LevelRoot::ActivateNextStage() {
    // Raised before the index moves, so listeners that read currentStageIndex still see the stage
    // just won.
    if (_gameSignals != nullptr) _gameSignals->OnStageSucceed.Invoke();
    ++currentStageIndex;
    ActivateCurrentStage();
}

// The waits run one after the other, and the pause panel is checked only once no tutorial is
// active. After them, either the interstitial's closing callback or this routine itself goes on to
// FinishLevel.
engine::Routine LevelRoot::LevelSuccessRoutine() {
    co_await engine::WaitWhile{[this] { return _tutorialManager != nullptr && _tutorialManager->isThereAnyActiveTutorial(); }};
    co_await engine::WaitWhile{
        [this] { return _uiManager != nullptr && _uiManager->IsPanelPresent(UI::PanelKey::PAUSE_PANEL); }};
    const int level = LevelCounter();
    // The first level ends without an interstitial; from level 2 on, disableAdsForSuccess decides.
    if (level > 1 && !disableAdsForSuccess) {
        const std::string placement = Manager::AdPlacements::LevelPlacement(level, currentStageIndex);
        if (ShowInterstitial(placement, [self = engine::Ref<LevelRoot>(this)] {
                if (LevelRoot* root = self.Get()) root->InterstitialSuccessClosed();
            }))
            co_return;
    }
    FinishLevel();
}

void LevelRoot::FinishLevel() {
    // Without the forced upgrade the level completes at once, in the same call.
    if (disableLevelEndForceUpgrade || _levelEndForceUpgradeManager == nullptr) {
        OnForceUpgradeCompleted();
        return;
    }
    _levelEndForceUpgradeManager->StartForceUpgradeRoutine([self = engine::Ref<LevelRoot>(this)] {
        if (LevelRoot* root = self.Get()) root->OnForceUpgradeCompleted();
    });
}

void LevelRoot::InterstitialSuccessClosed() {
    // Pause keys are cleared before FinishLevel, so the forced upgrade does not begin under a
    // leftover pause.
    Manager::GameSpeed::ClearPauseKeys();
    FinishLevel();
}

void LevelRoot::OnForceUpgradeCompleted() {
    // Each path ends the level once, whatever the collaborators call back.
    if (_hasLevelSucceeded) return;
    // Set before the signal, so a listener that leads back here is stopped by the check above.
    _hasLevelSucceeded = true;
    if (_gameSignals != nullptr) _gameSignals->OnLevelSucceed.Invoke();
}

void LevelRoot::OnLastEnemyKilledStage() {
    // With 5 stages only index 4 counts as the end of the level; on a boss level each stage's last
    // kill does.
    if ((currentStageIndex + 1 == stageCount() || isThisBossLevel) && _gameSignals != nullptr)
        _gameSignals->OnLastEnemyKilledLevel.Invoke();
}

// The stage stays attached and is not disabled, because recovery may continue it and its later
// success must still reach the root. OnTryAgainClick does the detaching if the player gives up.
void LevelRoot::OnStageFailed(BaseStage* stage) {
    if (!stage->hasStageActivated) engine::Debug::LogError("Somethings wrong here");
    if (_uiManager != nullptr) _uiManager->SpawnPanel(UI::PanelKey::FAIL_PANEL);
    if (_gameSignals != nullptr) _gameSignals->OnStageFailed.Invoke();
}

void LevelRoot::OnTryAgainClick() {
    if (BaseStage* stage = GetStage(currentStageIndex)) {
        Detach(*stage);
        stage->StageDisabled();
    }
    if (_gameSignals != nullptr) _gameSignals->OnLevelFailed.Invoke();
}

void LevelRoot::OnFailRewardedRecoverSuccess() {
    // Recovery applies only to a BasicStageRoot; for another kind of stage, or none, the signal is
    // ignored.
    auto* stage = dynamic_cast<BasicStageRoot*>(GetStage(currentStageIndex));
    if (stage == nullptr) return;
    // The stage is resumed before its entities take the damage. The sequence is not advanced here:
    // that still depends on the stage raising its own success event.
    stage->ResumeAfterRecovery();
    for (Target::BaseEntity* entity : stage->entities())
        entity->TakeDamage(999999, 1, &gameObject(), Target::BodyPiece::NONE);
}

}  // namespace Level
