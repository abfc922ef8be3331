/*
 * Keeps the shared set of open panel keys and lets panels hide or show in response to each other.
 * A panel's report first changes the set, then goes out on the UI signals, where the other panels
 * receive it and check their own hideIfActive list against the set. Injection must come before a
 * panel can send or hear reports, and OnDestroy ends the subscription.
 */
#include "src/ui/BasePanel.h"

#include <unordered_set>

#include "engine/serial/Fields.h"
#include "src/core/UISignals.h"
#include "src/ui/UIAnimation.h"

namespace UI {
namespace {

std::unordered_set<PanelKey>& OpenSet() {
    static std::unordered_set<PanelKey> open = [] {
        std::unordered_set<PanelKey> set;
        set.reserve(256);
        return set;
    }();
    return open;
}

}  // namespace

void BasePanel::Describe(engine::Fields& f) {
    f.Field("uiAnimation", &BasePanel::uiAnimation);
    f.Field("panelKey", &BasePanel::panelKey);
    f.Field("hideIfActive", &BasePanel::hideIfActive);
    f.Field("autoInvokeVisibilityEvents", &BasePanel::autoInvokeVisibilityEvents);
}

// _uiSignals is left out and stays null; a copied pointer would make InitUiSignals return early,
// and the copy would never subscribe.
BasePanel::BasePanel(const BasePanel& other)
    : engine::Component(other),
      engine::di::IInjectable(other),
      uiAnimation(other.uiAnimation),
      panelKey(other.panelKey),
      hideIfActive(other.hideIfActive),
      autoInvokeVisibilityEvents(other.autoInvokeVisibilityEvents) {}

BasePanel::~BasePanel() = default;

void BasePanel::OnAfterLoad() {
    // A reference set in the content wins over the lookup.
    if (!uiAnimation) uiAnimation = gameObject().GetComponent<UIAnimation>();
}

void BasePanel::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &BasePanel::InitUiSignals);
}

void BasePanel::InitUiSignals(Signals::UISignals& uiSignals) {
    if (_uiSignals != nullptr) return;  // injected twice (a scene object that is also under a root)
    _uiSignals = &uiSignals;
    uiSignals.OnPanelOpened.Add(this, &BasePanel::OnPanelOpened);
    uiSignals.OnPanelClosed.Add(this, &BasePanel::OnPanelClosed);
}

void BasePanel::OnDestroy() {
    if (_uiSignals == nullptr) return;
    _uiSignals->OnPanelOpened.Remove(this, &BasePanel::OnPanelOpened);
    _uiSignals->OnPanelClosed.Remove(this, &BasePanel::OnPanelClosed);
    _uiSignals = nullptr;
}

void BasePanel::OnEnable() {
    if (autoInvokeVisibilityEvents) InvokePanelOpened();
}

void BasePanel::OnDisable() {
    if (autoInvokeVisibilityEvents) InvokePanelClosed();
}

void BasePanel::Hide() {
    if (UIAnimation* animation = uiAnimation.Get()) animation->Hide();
}

void BasePanel::Show() {
    if (UIAnimation* animation = uiAnimation.Get()) animation->Show();
}

void BasePanel::InvokePanelOpened() {
    // Goes before the key and bus test, so a panel enabled before injection still counts as open,
    // although no report is sent. It also goes before Invoke, because the listeners read the set.
    OpenSet().insert(panelKey);
    if (panelKey == PanelKey::NONE || _uiSignals == nullptr) return;
    _uiSignals->OnPanelOpened.Invoke(panelKey);
    // Needed because OtherPanelReported skips the panel's own key.
    CheckVisibility();
}

void BasePanel::InvokePanelClosed() {
    // The key must be gone before the report, or panels waiting for it would find it still open
    // and stay hidden. The set holds keys, not counts, so one close removes the key.
    OpenSet().erase(panelKey);
    if (panelKey == PanelKey::NONE || _uiSignals == nullptr) return;
    _uiSignals->OnPanelClosed.Invoke(panelKey);
}

void BasePanel::ClearPanelTable() {
    OpenSet().clear();
}

bool BasePanel::IsOpen(PanelKey key) {
    return OpenSet().count(key) != 0;
}

void BasePanel::OnPanelOpened(PanelKey key) {
    OtherPanelReported(key);
}

void BasePanel::OnPanelClosed(PanelKey key) {
    OtherPanelReported(key);
}

void BasePanel::OtherPanelReported(PanelKey key) {
    // Skipping its own key keeps a panel that reports itself closed from being shown again by that
    // very report.
    if (key == PanelKey::NONE || panelKey == PanelKey::NONE || key == panelKey) return;
    CheckVisibility();
}

void BasePanel::CheckVisibility() {
    // Without this, a panel that has no rule would be shown at every report from another panel.
    if (hideIfActive.empty()) return;
    // One open key is enough to hide. With PAUSE_PANEL and FAIL_PANEL listed and both open,
    // closing the first leaves the panel hidden; closing the second brings it to Show.
    for (PanelKey key : hideIfActive) {
        if (IsOpen(key)) {
            Hide();
            return;
        }
    }
    Show();
}

}  // namespace UI
