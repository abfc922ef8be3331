#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/di/Injectable.h"
#include "src/level/BaseStage.h"

namespace Manager {
class CharmManager;
}
namespace Signals {
class GameSignals;
}
namespace UI {
class UIManager;
class BossCharmClaimPanel;
}  // namespace UI

namespace Level {

/// Hands out a boss charm: with one pending, the claim panel shows until the player takes it; with none,
/// the stage succeeds by itself after a quarter second of real time.
class BossRewardStage : public BaseStage, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(BossRewardStage);
    static void Describe(engine::Fields&) {}

    BossRewardStage() = default;
    BossRewardStage(const BossRewardStage& other) : BaseStage(other), engine::di::IInjectable(other) {}

    static constexpr float kNoRewardDelay = 0.25f;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Manager::CharmManager& charmManager, Signals::GameSignals& gameSignals, UI::UIManager& uiManager);

    void StageActivated() override;
    void StageDisabled() override;

private:
    engine::Routine SucceedLater();
    void OnCharmPanelCompleted();

    Manager::CharmManager* _charmManager = nullptr;
    Signals::GameSignals* _gameSignals = nullptr;
    UI::UIManager* _uiManager = nullptr;
    engine::Ref<UI::BossCharmClaimPanel> _bossCharmClaimPanel;
    /// The claim panel was spawned and is listened to.
    bool _foo = false;
};

}  // namespace Level
