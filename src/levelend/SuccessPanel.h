#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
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
namespace Manager {
class CurrencyManager;
}
namespace Signals {
class GameSignals;
}

namespace UI {

/// The win panel: names the level just won and moves on to the next one. A won level yields five
/// stars, credited when the player goes on.
class SuccessPanel : public BasePanel {
public:
    PRIMAL_COMPONENT(SuccessPanel);
    static void Describe(engine::Fields& f);

    static constexpr int kStarsPerWin = 5;

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Button> nextButton;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Signals::GameSignals& gameSignals, Manager::CurrencyManager& currencyManager, Data::GameData& gameData,
              Config::LevelConfig& levelConfig);
    void OnEnable() override;
    void OnDisable() override;

    /// Credits the stars and asks for the next level; a second click is ignored.
    void OnNextButtonClick();

private:
    engine::Routine WriteLevelName();

    Signals::GameSignals* _gameSignals = nullptr;
    Manager::CurrencyManager* _currencyManager = nullptr;
    Data::GameData* _gameData = nullptr;
    Config::LevelConfig* _levelConfig = nullptr;
    bool _disableNextClick = false;
    int _counter = 0;
};

}  // namespace UI
