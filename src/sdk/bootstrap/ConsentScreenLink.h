#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/sdk/ads/IConsentScreen.h"
#include "src/sdk/consent/ConsentListener.h"

namespace Quillora {

class DataPermissionPanel;

/// Joins the consent screen and the ad wrapper, which know each other only by their interfaces: the
/// wrapper opens pages through it, and the screen's reports reach the wrapper through it.
class ConsentScreenLink : public engine::Component, public IConsentScreen, public ConsentListener {
public:
    engine::Ref<DataPermissionPanel> panel;

    void SetPage(int pageNumber) override;
    void ScreenVisibilityChanged(bool visible) override;
    void WarningVisibilityChanged(bool visible) override;
    void SetHasUserConsent(bool isGranted) override;
};

}  // namespace Quillora
