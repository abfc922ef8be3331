#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"
#include "src/core/GameSignals.h"
#include "src/core/UISignals.h"

namespace engine {
class Fields;
}
namespace UI {
class UIManager;
}
namespace Level {
class LevelRoot;
}
namespace Target {
class AdaptiveDifficultyManager;
}
namespace Data {
class GameData;
}

namespace Manager {

/// The flow of one regular level scene: which panels exist when, the player's first press starting the
/// level, the win screen, the side panels of the pause and upgrade screens, the rewarded upgrade
/// pop-up, and the difficulty's reaction to evolution and fail recovery. It owns no game state.
class GameManager : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(GameManager);
    static void Describe(engine::Fields&) {}

    GameManager() = default;
    /// A copy subscribes for itself once injected.
    GameManager(const GameManager& other) : engine::Component(other), engine::di::IInjectable(other) {}

    void InjectDependencies(engine::di::Container& container) override;
    /// Takes the collaborators and subscribes every handler.
    void Init(UI::UIManager& uiManager, Signals::GameSignals& gameSignals, Signals::UISignals& uiSignals,
              Level::LevelRoot& levelRoot, Data::GameData& gameData,
              Target::AdaptiveDifficultyManager& adaptiveDifficultyManager);
    /// The main UI, then the rewarded upgrade pop-up of a retry.
    void Start() override;
    void OnDestroy() override;

    void OnFireRequestDown(glm::vec3 position);
    void OnPlayerTapPlay();
    void OnRewardedMeteor();
    void OnRewardedFlashBomb();
    void OnLevelStarted();
    void OnStageStarted(Level::BaseStage* stage, const std::vector<Target::BaseEntity*>* enemies);
    void OnLastEnemyKilledLevel();
    void OnLevelSucceed();
    void OnLevelFailed();
    void OnFailRewardedRecoverSuccess();
    void OnPlayerWeaponEvolved(Weapon::WeaponKey key);
    void OnPanelOpened(UI::PanelKey key);
    void OnPanelClosed(UI::PanelKey key);

    void SpawnMainUI();
    /// At the scene's start: offers the pop-up at the start of a retry of a weapon block's first level.
    void CheckForRewardedUpgradePopUpLevelStart();
    /// At each stage start: offers it at the second stage of a first attempt.
    void CheckForRewardedUpgradePopUp();
    /// Replaces every panel with the win screen.
    void LevelSuccessUI();

private:
    void StartLevel();
    bool LevelStarted() const;
    /// Stored level counter above 6 and a multiple of 7, muzzle never upgraded.
    bool RewardedUpgradeDue() const;
    /// The balloon button belongs to levels after the ninth while the balloon switch is on.
    bool BalloonButtonDue() const;
    void Subscribe(bool add);

    engine::Ref<UI::UIManager> _uiManager;
    Signals::GameSignals* _gameSignals = nullptr;
    Signals::UISignals* _uiSignals = nullptr;
    engine::Ref<Level::LevelRoot> _levelRoot;
    Data::GameData* _gameData = nullptr;
    engine::Ref<Target::AdaptiveDifficultyManager> _adaptiveDifficultyManager;
};

}  // namespace Manager
