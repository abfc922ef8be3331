/*
 * Holds the level until the player has changed weapon in the upgrade panel. Activation raises a
 * static flag on the panel class, subscribes to three signals and starts a routine that waits in
 * turn for the panel to show, the weapon to change and the panel to close, then reports success.
 * The flag drops at the weapon change, or at the latest when the stage is disabled or destroyed
 * while active.
 */
#include "src/level/EvolveStage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "src/core/GameSignals.h"
#include "src/modeswitch/ModeSwitchButton.h"
#include "src/ui/UIManager.h"
#include "src/upgrade/WeaponUpgradePanel.h"

namespace Level {

void EvolveStage::InjectDependencies(engine::di::Container& container) { container.Call(this, &EvolveStage::Init); }

void EvolveStage::Init(Signals::GameSignals& gameSignals, UI::UIManager& uiManager) {
    _gameSignals = &gameSignals;
    _uiManager = &uiManager;
}

void EvolveStage::StageActivated() {
    BaseStage::StageActivated();
    engine::Transform* uiRoot = _uiManager != nullptr ? _uiManager->uiRoot() : nullptr;
    // The button is not injected but searched for below the UI root on each activation; without a
    // UI manager or root it stays null and is skipped later.
    _modeSwitchButton = uiRoot != nullptr ? uiRoot->gameObject().GetComponentInChildren<UI::ModeSwitchButton>(true)
                                          : nullptr;
    UI::WeaponUpgradePanel::TEMP_FORCE_EVOLVE_FLAG = true;
    // Both are cleared before the routine starts, so a repeated activation waits for a new panel
    // and a new change instead of passing on old values.
    _hasPlayerWeaponChanged = false;
    _isWeaponUpgradePanelVisible = false;
    if (_gameSignals != nullptr && !_subscribed) {
        _gameSignals->OnPlayerWeaponChanged.Add(this, &EvolveStage::OnPlayerWeaponChanged);
        _gameSignals->OnWeaponUpgradePanelVisibile.Add(this, &EvolveStage::OnWeaponUpgradePanelVisibile);
        _gameSignals->OnWeaponUpgradePanelHidden.Add(this, &EvolveStage::OnWeaponUpgradePanelHidden);
        _subscribed = true;
    }
    StartRoutine(SuccessCheckRoutine());
    if (_gameSignals != nullptr) _gameSignals->OnStageStarted.Invoke(this, nullptr);
}

void EvolveStage::OnPlayerWeaponChanged() {
    _hasPlayerWeaponChanged = true;
    // The choice is no longer forced once the weapon has changed, even though the stage is still
    // running.
    UI::WeaponUpgradePanel::TEMP_FORCE_EVOLVE_FLAG = false;
}

engine::Routine EvolveStage::SuccessCheckRoutine() {
    co_await engine::WaitUntil{[this] { return _isWeaponUpgradePanelVisible; }};
    // The change is remembered, so one that came before the panel was seen passes this wait at
    // once.
    co_await engine::WaitUntil{[this] { return _hasPlayerWeaponChanged; }};
    if (UI::ModeSwitchButton* button = _modeSwitchButton.Get()) button->gameObject().SetActive(false);
    co_await engine::WaitForSecondsRealtime{kShowcaseSeconds};
    // If the panel was closed during the showcase time, this wait ends at once; otherwise the
    // stage stays until it closes. The last delay counts game seconds, the showcase real ones.
    co_await engine::WaitWhile{[this] { return _isWeaponUpgradePanelVisible; }};
    co_await engine::WaitForSeconds{kAfterPanelSeconds};
    InvokeStageSuccess();
}

void EvolveStage::Unsubscribe() {
    if (_gameSignals != nullptr && _subscribed) {
        _gameSignals->OnPlayerWeaponChanged.Remove(this, &EvolveStage::OnPlayerWeaponChanged);
        _gameSignals->OnWeaponUpgradePanelVisibile.Remove(this, &EvolveStage::OnWeaponUpgradePanelVisibile);
        _gameSignals->OnWeaponUpgradePanelHidden.Remove(this, &EvolveStage::OnWeaponUpgradePanelHidden);
    }
    // Cleared in every case, so StageDisabled followed by OnDestroy removes the handlers only
    // once.
    _subscribed = false;
}

void EvolveStage::StageDisabled() {
    BaseStage::StageDisabled();
    UI::WeaponUpgradePanel::TEMP_FORCE_EVOLVE_FLAG = false;
    Unsubscribe();
}

// A stage that is not active leaves the flag alone, so destroying it cannot cancel the choice
// forced by another one.
void EvolveStage::OnDestroy() {
    // The flag is process-wide: a scene left during the stage must not force the evolve choice in the next.
    if (hasStageActivated) UI::WeaponUpgradePanel::TEMP_FORCE_EVOLVE_FLAG = false;
    Unsubscribe();
}

}  // namespace Level
