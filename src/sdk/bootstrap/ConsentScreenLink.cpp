/*
 * Passes page requests on to the consent panel, and the panel's visibility and consent reports on
 * to the ad wrapper.
 */
#include "src/sdk/bootstrap/ConsentScreenLink.h"

#include "engine/core/Debug.h"
#include "src/sdk/ads/AdManager.h"
#include "src/sdk/consent/DataPermissionPanel.h"

namespace Quillora {

void ConsentScreenLink::SetPage(int pageNumber) {
    // Once the panel is gone the request is dropped without a message.
    if (DataPermissionPanel* p = panel.Get()) p->SetPage(pageNumber);
}

void ConsentScreenLink::ScreenVisibilityChanged(bool visible) { AdManager::ConsentScreenVisibilityChanged(visible); }

void ConsentScreenLink::WarningVisibilityChanged(bool visible) { AdManager::ConsentWarningVisibilityChanged(visible); }

void ConsentScreenLink::SetHasUserConsent(bool isGranted) {
    // The visibility reports above are static calls and need no such check.
    if (AdManager::instance == nullptr) {
        engine::Debug::LogWarning("Consent: answered before the ad wrapper exists; it reads the stored answer later");
        return;
    }
    AdManager::instance->SetHasUserConsent(isGranted);
}

}  // namespace Quillora
