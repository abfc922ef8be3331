#pragma once
#include <array>
#include <set>

#include "engine/core/Component.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"
#include "src/ui/PanelKey.h"

namespace engine {
class Fields;
}
namespace Signals {
class UISignals;
}

namespace Manager {

/// Owns the banner's visibility in a level scene: shown, except while any of the panels that would sit
/// under it is open.
class BannerManager : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(BannerManager);
    static void Describe(engine::Fields&) {}

    /// The panels that hide the banner while open.
    static constexpr std::array<UI::PanelKey, 5> HideIfPresent{
        UI::PanelKey::CHARM_PANEL, UI::PanelKey::MISSION_PANEL, UI::PanelKey::WEAPON_UPGRADE_PANEL,
        UI::PanelKey::REWARDED_UPGRADE_WEAPON_POPUP_PANEL, UI::PanelKey::EVOLVE_PANEL};

    BannerManager() = default;
    /// A copy starts with no panel open and no bus: it is injected for itself.
    BannerManager(const BannerManager& other) : engine::Component(other), engine::di::IInjectable(other) {}

    void InjectDependencies(engine::di::Container& container) override;
    /// Injection: creates and shows the banner, then follows the panels' reports.
    void Init(Signals::UISignals& uiSignals);
    void OnDestroy() override;

    void ShowBanner();
    void HideBanner();
    /// The banner-hiding panels open now.
    const std::set<UI::PanelKey>& hidePanels() const { return _hidePanels; }

private:
    void OnPanelOpened(UI::PanelKey key);
    void OnPanelClosed(UI::PanelKey key);
    void CheckBanner();
    static bool Hides(UI::PanelKey key);

    Signals::UISignals* _uiSignals = nullptr;
    std::set<UI::PanelKey> _hidePanels;
};

}  // namespace Manager
