#include "src/ads/BannerManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/di/Container.h"
#include "src/core/UISignals.h"
#include "src/sdk/Analytics.h"
#include "src/sdk/ads/AdManager.h"

namespace Manager {
namespace {

Quillora::AdManager* Wrapper() {
    return Quillora::AdManager::instance;
}

}  // namespace

void BannerManager::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &BannerManager::Init);
}

void BannerManager::Init(Signals::UISignals& uiSignals) {
    if (_uiSignals != nullptr) return;  // injected twice
    if (Quillora::AdManager* ads = Wrapper()) {
        // Opaque white where the strip is a placeholder on the desktop; see-through on a device, where
        // the network draws its own creative.
        const float fill = Quillora::Analytics::platform.isEditor ? 1.f : 0.f;
        ads->InitializeBanner({fill, fill, fill, fill}, engine::BannerPosition::BottomCenter);
    } else {
        engine::Debug::LogWarning("BannerManager: no ad wrapper; the banner is not shown");
    }
    ShowBanner();
    _uiSignals = &uiSignals;
    uiSignals.OnPanelOpened.Add(this, &BannerManager::OnPanelOpened);
    uiSignals.OnPanelClosed.Add(this, &BannerManager::OnPanelClosed);
}

void BannerManager::OnDestroy() {
    HideBanner();
    if (_uiSignals == nullptr) return;
    _uiSignals->OnPanelOpened.Remove(this, &BannerManager::OnPanelOpened);
    _uiSignals->OnPanelClosed.Remove(this, &BannerManager::OnPanelClosed);
    _uiSignals = nullptr;
}

bool BannerManager::Hides(UI::PanelKey key) {
    return std::find(HideIfPresent.begin(), HideIfPresent.end(), key) != HideIfPresent.end();
}

void BannerManager::OnPanelOpened(UI::PanelKey key) {
    if (Hides(key)) _hidePanels.insert(key);
    CheckBanner();
}

void BannerManager::OnPanelClosed(UI::PanelKey key) {
    if (Hides(key)) _hidePanels.erase(key);
    CheckBanner();
}

// Runs on every panel report, so the show is repeated (and counted by the wrapper) each time.
void BannerManager::CheckBanner() {
    if (!_hidePanels.empty()) {
        HideBanner();
    } else {
        ShowBanner();
    }
}

void BannerManager::ShowBanner() {
    if (Quillora::AdManager* ads = Wrapper()) ads->ShowBanner();
}

void BannerManager::HideBanner() {
    if (Quillora::AdManager* ads = Wrapper()) ads->HideBanner();
}

}  // namespace Manager
