/*
 * Names the level just won, pays out the stars and asks for the next level. Init stores the
 * collaborators and starts the routine that writes the name a frame later. The click handler is
 * attached only while the panel is enabled and does its work once.
 */
#include "src/levelend/SuccessPanel.h"

#include "engine/di/Container.h"
#include "engine/serial/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/core/GameSignals.h"
#include "src/currency/CurrencyManager.h"
#include "src/progression/GameData.h"
#include "src/progression/LevelConfig.h"

namespace UI {

void SuccessPanel::Describe(engine::Fields& f) {
    BasePanel::Describe(f);
    f.Field("levelText", &SuccessPanel::levelText);
    f.Field("nextButton", &SuccessPanel::nextButton);
}

void SuccessPanel::InjectDependencies(engine::di::Container& container) {
    BasePanel::InjectDependencies(container);
    container.Call(this, &SuccessPanel::Init);
}

void SuccessPanel::Init(Signals::GameSignals& gameSignals, Manager::CurrencyManager& currencyManager,
                        Data::GameData& gameData, Config::LevelConfig& levelConfig) {
    _gameSignals = &gameSignals;
    _currencyManager = &currencyManager;
    _gameData = &gameData;
    _levelConfig = &levelConfig;
    // Started last, because the routine reads the fields assigned above.
    StartRoutine(WriteLevelName());
}

engine::Routine SuccessPanel::WriteLevelName() {
    // The counter has already moved on when the panel opens: the level just won is the one before.
    co_await engine::NextFrame{};
    // A counter of 8 shows the name of level 7. The pointers are checked after the wait, when they
    // are used.
    if (engine::Text* text = levelText.Get(); text && _gameData && _levelConfig)
        text->SetText(_levelConfig->GetLevelNameClamped(_gameData->currentLevel - 1));
}

void SuccessPanel::OnEnable() {
    BasePanel::OnEnable();
    if (engine::Button* button = nextButton.Get()) button->onClick.Add(this, &SuccessPanel::OnNextButtonClick);
}

void SuccessPanel::OnDisable() {
    if (engine::Button* button = nextButton.Get()) button->onClick.Remove(this, &SuccessPanel::OnNextButtonClick);
    BasePanel::OnDisable();
}

void SuccessPanel::OnNextButtonClick() {
    if (_disableNextClick || !_gameSignals) return;
    // The next level's load is asynchronous: a second click would load it twice.
    _disableNextClick = true;
    // Pays only what _counter has not yet covered: the full kStarsPerWin at 0, nothing once it has
    // reached that number.
    if (_currencyManager) _currencyManager->AddStarCurrency(kStarsPerWin - _counter);
    _counter = kStarsPerWin;
    // Raised after the payout, so the stars are added before any listener starts to leave the
    // level.
    _gameSignals->OnNextLevelClick.Invoke();
}

}  // namespace UI
