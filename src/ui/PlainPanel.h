#pragma once
#include "engine/core/Ref.h"
#include "src/ui/BasePanel.h"

namespace engine {
class Button;
}

namespace UI {

class UIManager;

/// A panel with nothing of its own yet: its template shows a title on its layer and, where the panel
/// can be dismissed, a close button that clears it through the panel manager. Panels whose own
/// behaviour has not been built use it, so the game's flow can show and remove them.
class PlainPanel : public BasePanel {
public:
    PRIMAL_COMPONENT(PlainPanel);
    static void Describe(engine::Fields& f);

    /// Clears this panel when clicked (may be empty: the panel is not dismissed by the player).
    engine::Ref<engine::Button> closeButton;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(UIManager& uiManager);
    void OnEnable() override;
    void OnDisable() override;

    /// Asks the panel manager to clear this panel's key.
    void Close();

private:
    engine::Ref<UIManager> _uiManager;
};

}  // namespace UI
