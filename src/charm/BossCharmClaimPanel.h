#pragma once
#include "engine/core/Event.h"
#include "src/ui/BasePanel.h"

namespace UI {

/// The panel that hands out a boss charm; the boss reward stage waits for its completion.
class BossCharmClaimPanel : public BasePanel {
public:
    PRIMAL_COMPONENT(BossCharmClaimPanel);
    static void Describe(engine::Fields& f) { BasePanel::Describe(f); }

    BossCharmClaimPanel() = default;
    BossCharmClaimPanel(const BossCharmClaimPanel& other) : BasePanel(other) {}

    /// Raised when the player has claimed the charm.
    engine::Event<> OnCharmPanelCompleted;

    void OnClaimClick() { OnCharmPanelCompleted.Invoke(); }
};

}  // namespace UI
