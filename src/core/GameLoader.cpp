/*
 * Runs the loading step between app start and the first level. Awake loads the saved game and
 * builds _gameDataModel from it; Start then launches LoadLevel, which asks the model for the
 * current level and polls the asynchronous scene load once a frame. A null _gameDataModel is how a
 * failed Awake tells LoadLevel to stop.
 */
#include "src/core/GameLoader.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/serial/Fields.h"
#include "engine/ui/Image.h"
#include "src/progression/GameData.h"
#include "src/progression/GameDataModel.h"
#include "src/progression/LevelConfig.h"
#include "src/progression/PlayerPrefsHelper.h"
#include "src/progression/WeaponOrderConfig.h"

namespace Manager {

void GameLoader::Describe(engine::Fields& f) {
    f.Field("loadingProgress", &GameLoader::loadingProgress);
    f.Field("gameData", &GameLoader::gameData);
    f.Field("weaponOrderConfig", &GameLoader::weaponOrderConfig);
    f.Field("levelConfig", &GameLoader::levelConfig);
}

// _gameDataModel is left out on purpose of the list: a unique_ptr cannot be copied, so the copy
// starts with null until its own Awake.
GameLoader::GameLoader(const GameLoader& other)
    : engine::Component(other),
      loadingProgress(other.loadingProgress),
      gameData(other.gameData),
      weaponOrderConfig(other.weaponOrderConfig),
      levelConfig(other.levelConfig) {}

GameLoader::GameLoader() = default;
// Defined here because deleting the unique_ptr needs the full GameDataModel type, which the header
// only forward-declares.
GameLoader::~GameLoader() = default;

void GameLoader::Awake() {
    if (gameData && weaponOrderConfig) {
        gameData->Load();
        _gameDataModel = std::make_unique<Data::GameDataModel>(*weaponOrderConfig, *gameData);
    } else {
        engine::Debug::LogError("GameLoader '" + gameObject().name +
                                "': " + (gameData ? "weaponOrderConfig" : "gameData") + " names no asset");
    }
    // Reached on both branches, so a launch counts even when an asset is missing.
    Util::PlayerPrefsHelper::IncrementGameCounter();
    SetProgress(0);
}

void GameLoader::Start() {
    StartRoutine(LoadLevel());
}

void GameLoader::SetProgress(float fill) {
    if (engine::Image* bar = loadingProgress.Get()) bar->SetFillAmount(fill);
}

engine::Routine GameLoader::LoadLevel() {
    if (_gameDataModel == nullptr || !levelConfig) {
        engine::Debug::LogError("GameLoader '" + gameObject().name + "': the level to load is unknown");
        co_return;
    }
    const std::string scene = levelConfig->GetLevelSceneClamped(_gameDataModel->currentLevel());
    // The shared_ptr lives in the coroutine's frame and keeps the operation alive across the
    // waits.
    std::shared_ptr<engine::AsyncOperation> load = world().sceneManager().LoadSceneAsync(scene);
    if (load == nullptr) co_return;  // the scene manager named the missing scene
    while (!load->isDone) {
        SetProgress(load->progress);
        co_await engine::NextFrame{};
    }
}

}  // namespace Manager
