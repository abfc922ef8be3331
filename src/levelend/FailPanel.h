#pragma once
#include "engine/core/Ref.h"
#include "src/ui/BasePanel.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
namespace Config {
class LevelConfig;
}
namespace Data {
class GameData;
}
namespace Signals {
class GameSignals;
}

namespace UI {

/// The panel of a failed stage: pauses the game while open, names the level, and offers trying again
/// or continuing after a rewarded advertisement.
class FailPanel : public BasePanel {
public:
    PRIMAL_COMPONENT(FailPanel);
    static void Describe(engine::Fields& f);

    static constexpr const char* kPauseKey = "fail_panel";
    static constexpr const char* kRecoverPlacement = "fail_recover";
    /// The pause outlives the panel by this long (real time), so the tap that closed it does not shoot.
    static constexpr float kUnpauseDelay = 0.5f;

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Button> tryAgainButton;
    engine::Ref<engine::Button> recoverButton;

    void Awake() override;
    void InjectDependencies(engine::di::Container& container) override;
    void Init(Signals::GameSignals& gameSignals, Data::GameData& gameData, Config::LevelConfig& levelConfig);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnTryAgainButtonClick();
    void OnRecoverClicked();

private:
    Signals::GameSignals* _gameSignals = nullptr;
};

}  // namespace UI
