#pragma once
#include "src/ui/BasePanel.h"

namespace UI {

/// The button that switches between weapon mode and upgrade mode (the panel UPGRADE_BUTTON_PANEL). Its
/// switching is not built yet; the evolve stage finds it under the UI root and hides it.
class ModeSwitchButton : public BasePanel {
public:
    PRIMAL_COMPONENT(ModeSwitchButton);
    static void Describe(engine::Fields& f) { BasePanel::Describe(f); }

    ModeSwitchButton() = default;
    ModeSwitchButton(const ModeSwitchButton& other) : BasePanel(other) {}
};

}  // namespace UI
