#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
class Transform;
}  // namespace engine
namespace Signals {
class GameSignals;
class UISignals;
}  // namespace Signals
namespace Data {
class GameData;
}
namespace Player {
class PlayerPositionController;
}
namespace Manager {
class LevelEndForceUpgradeManager;
class FortuneWheelMechanic;
}  // namespace Manager
namespace Tutorial {
class TutorialManager;
}
namespace UI {
class UIManager;
}

namespace Level {

class BaseStage;

/// What happens after a stage other than the last has succeeded.
enum class NextStageStep {
    /// It was the last stage: the level ends.
    LevelEnd,
    FortuneWheel,
    Interstitial,
    NextStage,
};

/// Everything the between-stage decision reads.
struct NextStageInputs {
    int stageCount = 0;
    int stageIndex = 0;
    /// The stored level counter.
    int levelCounter = 0;
    bool disableFortuneWheel = false;
    bool disableMidStageInter = false;
    /// The build's fortune wheel switch.
    int fortuneWheelSwitch = 0;
    bool interstitialAvailable = false;
};

/// The between-stage decision (integer division throughout): the wheel when L mod 7 is 1 or 3, it is
/// allowed and switched on, n > 5 and n / 2 = i + 2; else an interstitial when n ≥ 6, it is allowed,
/// i + 1 = n / 2 and one is available; else the next stage.
NextStageStep DecideNextStage(const NextStageInputs& in);

/// The level scene's root of the stage sequence (on the object "LevelRoot"): places the player, runs the
/// stages one at a time, decides what comes between two of them, ends the level (tutorials and pause
/// panel gone, interstitial, forced upgrade, then OnLevelSucceed) and carries out the fail panel's two
/// outcomes.
class LevelRoot : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(LevelRoot);
    static void Describe(engine::Fields& f);

    LevelRoot() = default;
    /// A copy keeps the authored values; it subscribes for itself once injected.
    LevelRoot(const LevelRoot& other);

    /// Copy of isThisBossLevel of the last level root created (the charm rules read it).
    static inline bool tempLevelRootIsCurrentLevelBossLevel = false;

    /// The stages in play order; filled with every stage below the root, in tree order, when left empty.
    std::vector<engine::Ref<BaseStage>> stages;
    /// Where the player starts.
    engine::Ref<engine::Transform> spawnPosition;
    bool disableAdsForSuccess = false;
    bool disableMidStageInter = false;
    bool disableFortuneWheel = false;
    /// The last kill of any stage counts as the last kill of the level.
    bool isThisBossLevel = false;
    bool disableLevelEndForceUpgrade = false;
    /// Index of the active stage.
    int currentStageIndex = 0;

    /// The interstitial the root asks for; the ad gateway unless a test replaces them.
    static std::function<bool()> s_isInterstitialAvailable;
    static std::function<bool(const std::string& placement, std::function<void()> onClosed)> s_showInterstitial;
    /// Back to the ad gateway.
    static void UseAdGateway();

    void OnAfterLoad();
    void InjectDependencies(engine::di::Container& container) override;
    void Init(Signals::GameSignals& gameSignals, Signals::UISignals& uiSignals, Data::GameData& gameData,
              UI::UIManager& uiManager, Player::PlayerPositionController& playerPositionController,
              Manager::LevelEndForceUpgradeManager& levelEndForceUpgradeManager,
              Tutorial::TutorialManager& tutorialManager, Manager::FortuneWheelMechanic& fortuneWheelMechanic);
    void Start() override;
    void OnDestroy() override;

    /// Handler of StartLevel: places the player, activates the current stage, raises OnLevelStarted.
    void StartLevel();
    void ActivateCurrentStage();
    void IncrementNextStage() { ++currentStageIndex; }
    /// Sets the player's character root to the spawn point's pose.
    void PlacePlayer();

    bool hasLevelStarted() const { return _hasLevelStarted; }
    int currentStage() const { return currentStageIndex; }
    int stageCount() const { return static_cast<int>(stages.size()); }
    const std::vector<engine::Ref<BaseStage>>& allStages() const { return stages; }
    /// The stage at the index, or null when there is none.
    BaseStage* GetStage(int index) const;
    /// The player's character root (null before injection).
    engine::Transform* playerTransform() const;
    /// The level success routine has run to its end and OnLevelSucceed was raised.
    bool hasLevelSucceeded() const { return _hasLevelSucceeded; }

private:
    void OnStageSucceed(BaseStage* stage);
    void OnStageFailed(BaseStage* stage);
    void Detach(BaseStage& stage);
    void HandleNextStageSwitch();
    void ActivateNextStage();
    engine::Routine LevelSuccessRoutine();
    void FinishLevel();
    void InterstitialSuccessClosed();
    void OnForceUpgradeCompleted();
    void OnTryAgainClick();
    void OnFailRewardedRecoverSuccess();
    void OnLastEnemyKilledStage();
    int LevelCounter() const;

    Signals::GameSignals* _gameSignals = nullptr;
    Signals::UISignals* _uiSignals = nullptr;
    Data::GameData* _gameData = nullptr;
    UI::UIManager* _uiManager = nullptr;
    engine::Ref<Player::PlayerPositionController> _playerPositionController;
    Manager::LevelEndForceUpgradeManager* _levelEndForceUpgradeManager = nullptr;
    Tutorial::TutorialManager* _tutorialManager = nullptr;
    Manager::FortuneWheelMechanic* _fortuneWheelMechanic = nullptr;
    bool _hasLevelStarted = false;
    bool _hasLevelSucceeded = false;
    /// The stage that carries this root's handlers (null between stages).
    engine::Ref<BaseStage> _attached;
};

}  // namespace Level
