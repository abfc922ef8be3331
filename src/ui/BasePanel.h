#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"
#include "src/ui/PanelKey.h"

namespace engine {
class Fields;
}
namespace Signals {
class UISignals;
}

namespace UI {

class UIAnimation;

/// Base of every panel. A panel tells the others when it becomes visible or invisible (UISignals), and
/// hides itself while any panel of its hideIfActive list is open. Which panels count as open is one
/// process-wide set, emptied at every level scene start.
class BasePanel : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(BasePanel);
    static void Describe(engine::Fields& f);

    BasePanel() = default;
    /// A copy gets the authored values only; it is injected and subscribes for itself.
    BasePanel(const BasePanel& other);
    ~BasePanel() override = 0;

    /// The panel's show/hide animation; filled from the same object at load when left empty.
    engine::Ref<UIAnimation> uiAnimation;
    PanelKey panelKey = PanelKey::NONE;
    /// While any of these panels is open, this panel hides itself.
    std::vector<PanelKey> hideIfActive;
    /// Enabling and disabling the object reports the panel open and closed.
    bool autoInvokeVisibilityEvents = false;

    void OnAfterLoad();
    void InjectDependencies(engine::di::Container& container) override;
    /// Injection: keeps the bus and listens to the other panels' reports.
    void InitUiSignals(Signals::UISignals& uiSignals);

    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void ForceHidePanel() {}
    /// Plays the animation's hide (nothing without an animation).
    virtual void Hide();
    virtual void Show();

    /// Counts the panel as open and, for a real key once the bus is known, reports it and checks its own
    /// visibility.
    void InvokePanelOpened();
    /// Counts the panel as closed and, for a real key once the bus is known, reports it.
    void InvokePanelClosed();
    bool isPanelActive() const { return IsOpen(panelKey); }

    /// No panel counts as open (every level scene start).
    static void ClearPanelTable();
    static bool IsOpen(PanelKey key);

protected:
    virtual void OnPanelOpened(PanelKey key);
    virtual void OnPanelClosed(PanelKey key);
    /// Hides at the first open key of hideIfActive, else shows; nothing when the list is empty.
    void CheckVisibility();
    Signals::UISignals* uiSignals() const { return _uiSignals; }

private:
    void OtherPanelReported(PanelKey key);

    Signals::UISignals* _uiSignals = nullptr;
};

}  // namespace UI
