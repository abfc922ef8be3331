#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/di/Injectable.h"
#include "src/level/BaseStage.h"

namespace Signals {
class GameSignals;
}
namespace UI {
class UIManager;
class ModeSwitchButton;
}  // namespace UI

namespace Level {

/// Makes the player evolve the weapon: while active the upgrade panel offers only the evolution; the
/// stage succeeds once the weapon has changed, 7 s of real time have passed, the panel has closed and
/// 1 more second of game time has passed.
class EvolveStage : public BaseStage, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(EvolveStage);
    static void Describe(engine::Fields&) {}

    EvolveStage() = default;
    EvolveStage(const EvolveStage& other) : BaseStage(other), engine::di::IInjectable(other) {}

    static constexpr float kShowcaseSeconds = 7;
    static constexpr float kAfterPanelSeconds = 1;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Signals::GameSignals& gameSignals, UI::UIManager& uiManager);

    void StageActivated() override;
    void StageDisabled() override;
    void OnDestroy() override;

private:
    engine::Routine SuccessCheckRoutine();
    void OnPlayerWeaponChanged();
    void OnWeaponUpgradePanelVisibile() { _isWeaponUpgradePanelVisible = true; }
    void OnWeaponUpgradePanelHidden() { _isWeaponUpgradePanelVisible = false; }
    void Unsubscribe();

    Signals::GameSignals* _gameSignals = nullptr;
    UI::UIManager* _uiManager = nullptr;
    engine::Ref<UI::ModeSwitchButton> _modeSwitchButton;
    bool _hasPlayerWeaponChanged = false;
    bool _isWeaponUpgradePanelVisible = false;
    bool _subscribed = false;
};

}  // namespace Level
