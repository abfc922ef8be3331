/*
 * Holds the game paused while the fail panel exists and turns its two buttons into game signals.
 * The pause key is taken in Awake and given back by a delayed call started in OnDestroy, while the
 * click handlers last only from OnEnable to OnDisable. LevelRoot answers the signals by giving up
 * the level or by resuming the stage.
 */
#include "src/levelend/FailPanel.h"

#include <string>

#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/serial/Fields.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/ads/AdManagerHelper.h"
#include "src/core/GameSignals.h"
#include "src/core/GameSpeed.h"
#include "src/progression/GameData.h"
#include "src/progression/LevelConfig.h"

namespace UI {

void FailPanel::Describe(engine::Fields& f) {
    BasePanel::Describe(f);
    f.Field("levelText", &FailPanel::levelText);
    f.Field("tryAgainButton", &FailPanel::tryAgainButton);
    f.Field("recoverButton", &FailPanel::recoverButton);
}

void FailPanel::Awake() {
    BasePanel::Awake();
    Manager::GameSpeed::AddPauseKey(kPauseKey);
}

void FailPanel::InjectDependencies(engine::di::Container& container) {
    BasePanel::InjectDependencies(container);
    container.Call(this, &FailPanel::Init);
}

void FailPanel::Init(Signals::GameSignals& gameSignals, Data::GameData& gameData, Config::LevelConfig& levelConfig) {
    _gameSignals = &gameSignals;
    if (engine::Text* text = levelText.Get()) text->SetText(levelConfig.GetLevelNameClamped(gameData.currentLevel));
}

void FailPanel::OnEnable() {
    BasePanel::OnEnable();
    if (engine::Button* button = tryAgainButton.Get()) button->onClick.Add(this, &FailPanel::OnTryAgainButtonClick);
    if (engine::Button* button = recoverButton.Get()) button->onClick.Add(this, &FailPanel::OnRecoverClicked);
}

void FailPanel::OnDisable() {
    // Mirrors OnEnable; a handler left in place would fire twice per click after the panel is
    // enabled again.
    if (engine::Button* button = tryAgainButton.Get())
        button->onClick.Remove(this, &FailPanel::OnTryAgainButtonClick);
    if (engine::Button* button = recoverButton.Get()) button->onClick.Remove(this, &FailPanel::OnRecoverClicked);
    BasePanel::OnDisable();
}

void FailPanel::OnDestroy() {
    BasePanel::OnDestroy();
    // A delayed call on real time, owned by the tween system, so it runs after the panel is gone; a
    // scene change in between clears the pause keys anyway.
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    // The lambda captures nothing because the panel no longer exists when it runs. The final true
    // selects real time, so the pause cannot hold up the call that ends it.
    tweens.DelayedCall(kUnpauseDelay, [] { Manager::GameSpeed::RemovePauseKey(kPauseKey); }, true);
}

void FailPanel::OnTryAgainButtonClick() {
    if (_gameSignals) _gameSignals->OnTryAgainClick.Invoke();
}

void FailPanel::OnRecoverClicked() {
    // The callback copies this pointer instead of capturing the panel, which may be gone when the
    // advertisement ends. An unsuccessful one raises nothing, so the panel's choices stay open.
    Signals::GameSignals* signals = _gameSignals;
    Manager::AdManagerHelper::ShowRewardedAd(kRecoverPlacement, [signals](bool success) {
        if (success && signals) signals->OnFailRewardedRecoverSuccess.Invoke();
    });
}

}  // namespace UI
