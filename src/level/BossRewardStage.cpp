/*
 * Ends in success by one of two routes chosen on activation. With a reward pending, a claim panel
 * is spawned and its completion event ends the stage; otherwise a short timed routine does. The
 * timer also covers a missing manager and a panel without the expected component, so the level can
 * move on. StageDisabled drops the panel subscription.
 */
#include "src/level/BossRewardStage.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "src/charm/BossCharmClaimPanel.h"
#include "src/charm/CharmManager.h"
#include "src/core/GameSignals.h"
#include "src/ui/UIManager.h"

namespace Level {

void BossRewardStage::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &BossRewardStage::Init);
}

void BossRewardStage::Init(Manager::CharmManager& charmManager, Signals::GameSignals& gameSignals,
                           UI::UIManager& uiManager) {
    _charmManager = &charmManager;
    _gameSignals = &gameSignals;
    _uiManager = &uiManager;
}

void BossRewardStage::StageActivated() {
    BaseStage::StageActivated();
    UI::BossCharmClaimPanel* panel = nullptr;
    // The reward check comes before the spawn, so no panel is opened when there is nothing to
    // claim.
    if (_charmManager != nullptr && _charmManager->HasNextBossReward() && _uiManager != nullptr) {
        engine::GameObject* spawned = _uiManager->SpawnPanel(UI::PanelKey::BOSS_CHARM_REWARD_PANEL);
        panel = spawned != nullptr ? spawned->GetComponentInChildren<UI::BossCharmClaimPanel>(true) : nullptr;
        // A panel that cannot report completion would hold the level for ever.
        if (panel == nullptr)
            engine::Debug::LogError("BossRewardStage '" + gameObject().name +
                                    "': the boss charm panel has no BossCharmClaimPanel; the stage goes on without it");
    }
    if (panel != nullptr) {
        // Kept as a Ref because ClearPanel may remove the panel before StageDisabled looks for it.
        _bossCharmClaimPanel = panel;
        panel->OnCharmPanelCompleted.Add(this, &BossRewardStage::OnCharmPanelCompleted);
        _foo = true;
    } else {
        // Success comes from a delayed routine rather than a direct call, so the start signal
        // below goes out before the stage reports its end.
        StartRoutine(SucceedLater());
    }
    // The null list tells listeners that this stage has no targets; they must check it before use.
    if (_gameSignals != nullptr) _gameSignals->OnStageStarted.Invoke(this, nullptr);
}

engine::Routine BossRewardStage::SucceedLater() {
    co_await engine::WaitForSecondsRealtime{kNoRewardDelay};
    InvokeStageSuccess();
}

void BossRewardStage::OnCharmPanelCompleted() {
    // The panel is cleared before success is reported, so whatever follows the stage starts
    // without it on screen.
    if (_uiManager != nullptr) _uiManager->ClearPanel(UI::PanelKey::BOSS_CHARM_REWARD_PANEL);
    InvokeStageSuccess();
}

void BossRewardStage::StageDisabled() {
    BaseStage::StageDisabled();
    // False after the timed route, where no handler was added; clearing it makes a second disable
    // do nothing here.
    if (_foo) {
        if (UI::BossCharmClaimPanel* panel = _bossCharmClaimPanel.Get())
            panel->OnCharmPanelCompleted.Remove(this, &BossRewardStage::OnCharmPanelCompleted);
        _foo = false;
    }
}

}  // namespace Level
