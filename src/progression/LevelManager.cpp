#include "src/progression/LevelManager.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "src/core/GameSignals.h"
#include "src/player/PlayerHealthController.h"
#include "src/progression/GameData.h"
#include "src/progression/GameDataModel.h"
#include "src/progression/LevelConfig.h"
#include "src/progression/PlayerPrefsHelper.h"

namespace Manager {

bool LevelManager::temp_isLastLevelFail = false;

void LevelManager::Describe(engine::Fields& f) {
    f.Field("isThisSideLevel", &LevelManager::isThisSideLevel);
}

void LevelManager::InjectDependencies(engine::di::Container& c) {
    c.Call(this, &LevelManager::Init);
}

void LevelManager::Init(Signals::GameSignals& gameSignals, Config::LevelConfig& levelConfig,
                        Data::GameData& gameData, Data::GameDataModel& gameDataModel) {
    Unsubscribe();  // injected again: the handlers of the first injection go first
    _gameSignals = &gameSignals;
    _levelConfig = &levelConfig;
    _gameData = &gameData;
    _gameDataModel = &gameDataModel;
    gameSignals.OnLevelSucceed.Add(this, &LevelManager::OnLevelSucceed);
    gameSignals.OnNextLevelClick.Add(this, &LevelManager::OnNextLevelClick);
    gameSignals.OnTryAgainClick.Add(this, &LevelManager::OnTryAgainClick);
    gameSignals.OnBalloonLevelRequested.Add(this, &LevelManager::OnBalloonLevelRequested);
    gameSignals.OnFailRewardedRecoverSuccess.Add(this, &LevelManager::OnFailRewardedRecoverSuccess);
}

void LevelManager::OnDestroy() {
    Unsubscribe();
}

void LevelManager::Unsubscribe() {
    if (_gameSignals == nullptr) return;
    _gameSignals->OnLevelSucceed.Remove(this, &LevelManager::OnLevelSucceed);
    _gameSignals->OnNextLevelClick.Remove(this, &LevelManager::OnNextLevelClick);
    _gameSignals->OnTryAgainClick.Remove(this, &LevelManager::OnTryAgainClick);
    _gameSignals->OnBalloonLevelRequested.Remove(this, &LevelManager::OnBalloonLevelRequested);
    _gameSignals->OnFailRewardedRecoverSuccess.Remove(this, &LevelManager::OnFailRewardedRecoverSuccess);
    _gameSignals = nullptr;
}

// Deactivation stops the object's routines, so a pending reload is gone with it.
void LevelManager::OnDisable() {
    _loadNextSceneDelay = false;
}

void LevelManager::OnLevelSucceed() {
    if (!isThisSideLevel) {
        _gameData->currentLevel += 1;
        _gameData->Save();
        return;
    }
    // The balloon level: the counter stays, so the next scene is the regular level the player left.
    Util::PlayerPrefsHelper::SetHasPlayedBalloonModeOnce(true);
    if (!Data::GameData::temp_IsBalloonModeEnteredByRewareded) {
        _gameData->lastBalloonPopupGameModePlayTime = Data::DateTime::Now();
        engine::Debug::Log("FOOO");
    }
    Data::GameData::temp_IsBalloonModeEnteredByRewareded = false;
    _gameData->Save();
}

void LevelManager::OnNextLevelClick() {
    temp_isLastLevelFail = false;
    _gameData->Save();
    LoadNextScene();
}

void LevelManager::OnTryAgainClick() {
    temp_isLastLevelFail = true;
    if (_loadNextSceneDelay) return;
    _loadNextSceneDelay = true;
    StartRoutine(DelayedLoadNextScene());
}

engine::Routine LevelManager::DelayedLoadNextScene() {
    co_await engine::WaitForSecondsRealtime{kRetryReloadDelay};
    // No save: what the failed attempt earned or spent is replaced by the file's values on reload.
    LoadNextScene();
    _loadNextSceneDelay = false;
}

void LevelManager::OnBalloonLevelRequested() {
    temp_isLastLevelFail = false;
    _gameData->Save();
    world().sceneManager().LoadScene(_levelConfig->balloonLevel.levelSceneName);
}

void LevelManager::OnFailRewardedRecoverSuccess() {
    // The level scene has one player; its health is refilled so the recovered stage can go on.
    if (Player::PlayerHealthController* health = world().FindObjectOfType<Player::PlayerHealthController>()) {
        health->currentHealth = health->maxHealth;
        return;
    }
    engine::Debug::LogWarning("LevelManager: the fail recovery found no PlayerHealthController to restore");
}

void LevelManager::LoadNextScene() {
    world().sceneManager().LoadScene(_levelConfig->GetLevelSceneClamped(_gameDataModel->currentLevel()));
}

}  // namespace Manager
