/*
 * Adds an optional close button to the base panel: a click reaches Close, which asks the injected
 * UIManager to clear this panel's key.
 */
#include "src/ui/PlainPanel.h"

#include "engine/di/Container.h"
#include "engine/serial/Fields.h"
#include "engine/ui/Button.h"
#include "src/ui/UIManager.h"

namespace UI {

void PlainPanel::Describe(engine::Fields& f) {
    BasePanel::Describe(f);
    f.Field("closeButton", &PlainPanel::closeButton);
}

void PlainPanel::InjectDependencies(engine::di::Container& container) {
    // The base call is needed for the UI signals subscription.
    BasePanel::InjectDependencies(container);
    container.Call(this, &PlainPanel::Init);
}

void PlainPanel::Init(UIManager& uiManager) {
    _uiManager = &uiManager;
}

void PlainPanel::OnEnable() {
    BasePanel::OnEnable();
    if (engine::Button* button = closeButton.Get()) button->onClick.Add(this, &PlainPanel::Close);
}

void PlainPanel::OnDisable() {
    // Pairs with the Add in OnEnable, so enabling the panel again doesn't leave two handlers on
    // the button.
    if (engine::Button* button = closeButton.Get()) button->onClick.Remove(this, &PlainPanel::Close);
    BasePanel::OnDisable();
}

void PlainPanel::Close() {
    // Does nothing while no manager is set.
    if (UIManager* manager = _uiManager.Get()) manager->ClearPanel(panelKey);
}

}  // namespace UI
