/*
 * Relays the try-again button's click to OnClickTryAgain, listening only between OnEnable and
 * OnDisable.
 */
#include "src/ads/InternetRequirePanel.h"

#include "engine/serial/Fields.h"
#include "engine/ui/Button.h"

namespace UI {

void InternetRequirePanel::Describe(engine::Fields& f) {
    BasePanel::Describe(f);
    f.Field("tryAgainButton", &InternetRequirePanel::tryAgainButton);
}

void InternetRequirePanel::OnEnable() {
    BasePanel::OnEnable();
    if (engine::Button* button = tryAgainButton.Get())
        button->onClick.Add(this, &InternetRequirePanel::OnTryAgainClick);
}

void InternetRequirePanel::OnDisable() {
    // The same object and method as in OnEnable identify the listener to drop; an unset button is
    // skipped in both places.
    if (engine::Button* button = tryAgainButton.Get())
        button->onClick.Remove(this, &InternetRequirePanel::OnTryAgainClick);
    BasePanel::OnDisable();
}

void InternetRequirePanel::OnTryAgainClick() {
    OnClickTryAgain.Invoke();
}

}  // namespace UI
