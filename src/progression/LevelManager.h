#pragma once

#include "engine/core/Component.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeRegistry.h"

namespace Signals {
class GameSignals;
}
namespace Config {
class LevelConfig;
}
namespace Data {
class GameData;
class GameDataModel;
}  // namespace Data

namespace Manager {

/// One per level scene: advances and saves the level counter when a level is won, and loads the next
/// scene on the next-level, try-again and balloon requests. Every move loads a whole level scene.
class LevelManager : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(LevelManager);

    /// Real seconds between the try-again press and the reload.
    static constexpr float kRetryReloadDelay = 0.5f;

    /// The previous level scene was left through the try-again button (read by the game flow).
    /// Process-wide; only the three loading operations change it.
    static bool temp_isLastLevelFail;

    /// True only in the balloon bonus level (set on the scene object).
    bool isThisSideLevel = false;

    void InjectDependencies(engine::di::Container& c) override;
    /// Takes the collaborators and subscribes the five handlers.
    void Init(Signals::GameSignals& gameSignals, Config::LevelConfig& levelConfig, Data::GameData& gameData,
              Data::GameDataModel& gameDataModel);
    void OnDestroy() override;
    void OnDisable() override;

    void OnLevelSucceed();
    void OnNextLevelClick();
    void OnTryAgainClick();
    void OnBalloonLevelRequested();
    void OnFailRewardedRecoverSuccess();
    /// Loads (replacing the current scene) the level scene of the mapped current level.
    void LoadNextScene();

    bool isReloadPending() const { return _loadNextSceneDelay; }

    static void Describe(engine::Fields& f);

private:
    engine::Routine DelayedLoadNextScene();
    void Unsubscribe();

    Signals::GameSignals* _gameSignals = nullptr;
    Config::LevelConfig* _levelConfig = nullptr;
    Data::GameData* _gameData = nullptr;
    Data::GameDataModel* _gameDataModel = nullptr;
    /// A delayed reload of a retry is pending.
    bool _loadNextSceneDelay = false;
};

}  // namespace Manager
