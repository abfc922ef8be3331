/*
 * Checks when the banner is created, shown and hidden as panels open and close. The tests raise
 * panel events on a signal bus of their own, and the manager answers with calls to the fake
 * network, whose call log and banner state are then read. The banner is visible exactly while the
 * manager's set of open hiding panels is empty.
 */
#include "src/ads/BannerManager.h"

#include <string>
#include <utility>
#include <vector>

#include "src/core/UISignals.h"
#include "tests/src/sdk/ads/AdsFixture.h"

using Manager::BannerManager;
using UI::PanelKey;

namespace {

class BannerManagerTest : public testsupport::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // The editor flag decides the banner's background, so a test that wants the device colour
        // changes it before calling Make.
        Quillora::Analytics::platform.isEditor = true;
        StartLoaded();
    }
    // Init connects the manager to the bus, so panel events raised before Make go unheard. The
    // world owns the component; the reference is good only until its object is destroyed.
    BannerManager& Make() {
        auto& banner = world->CreateGameObject("BannerManager").AddComponent<BannerManager>();
        banner.Init(signals);
        Frames(1);
        return banner;
    }
    void Open(PanelKey key) { signals.OnPanelOpened.Invoke(key); }
    void Close(PanelKey key) { signals.OnPanelClosed.Invoke(key); }

    Signals::UISignals signals;
};

}  // namespace

TEST_F(BannerManagerTest, IsCreatedAtTheBottomAndShownAtOnce) {
    Make();
    EXPECT_EQ(Count("CreateBanner(banner-1)"), 1);
    EXPECT_TRUE(net->banner().visible);
    EXPECT_EQ(net->banner().position, engine::BannerPosition::BottomCenter);
    EXPECT_EQ(net->banner().backgroundColor, (engine::MediationColor{1, 1, 1, 1})) << "opaque white on the desktop";
}

TEST_F(BannerManagerTest, OnADeviceTheBackgroundIsTransparent) {
    Quillora::Analytics::platform.isEditor = false;
    Make();
    EXPECT_EQ(net->banner().backgroundColor, (engine::MediationColor{0, 0, 0, 0}));
}

TEST_F(BannerManagerTest, FollowsTheOpenHidingPanels) {
    BannerManager& banner = Make();
    struct Step {
        bool open;
        PanelKey key;
        bool visibleAfter;
    };
    // The open hiding panels form a set, not a counter. Steps 0 to 4 go {mission}, {mission,
    // charm}, {charm}, {charm}, {}, and only the empty set shows the banner. A counter would stand
    // at 2 after step 6 and still hide the banner at step 7.
    const std::vector<Step> steps{
        {true, PanelKey::MISSION_PANEL, false},
        {true, PanelKey::CHARM_PANEL, false},
        {false, PanelKey::MISSION_PANEL, false},  // the charm panel still covers it
        {true, PanelKey::PAUSE_PANEL, false},     // not a hiding panel, changes nothing
        {false, PanelKey::CHARM_PANEL, true},
        {true, PanelKey::WEAPON_UPGRADE_PANEL, false},
        {true, PanelKey::WEAPON_UPGRADE_PANEL, false},  // reported twice, counted once
        {false, PanelKey::WEAPON_UPGRADE_PANEL, true},
        {true, PanelKey::REWARDED_UPGRADE_WEAPON_POPUP_PANEL, false},
        {false, PanelKey::REWARDED_UPGRADE_WEAPON_POPUP_PANEL, true},
        {true, PanelKey::EVOLVE_PANEL, false},
        {false, PanelKey::EVOLVE_PANEL, true},
        {false, PanelKey::CHARM_PANEL, true},  // closing one that is not open
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        s.open ? Open(s.key) : Close(s.key);
        EXPECT_EQ(net->banner().visible, s.visibleAfter) << "step " << i;
        EXPECT_EQ(banner.hidePanels().empty(), s.visibleAfter) << "step " << i;
    }
}

TEST_F(BannerManagerTest, EveryOtherPanelReportAsksToShowItAgain) {
    Make();
    // Make has already shown the banner, so the counts are compared with this starting point
    // rather than with zero.
    const int shows = Count("ShowBanner(banner-1)");
    const std::size_t displayed = RecordsOfType("ad_displayed").size();
    Open(PanelKey::PAUSE_PANEL);
    Close(PanelKey::PAUSE_PANEL);
    EXPECT_EQ(Count("ShowBanner(banner-1)"), shows + 2);
    EXPECT_EQ(RecordsOfType("ad_displayed").size(), displayed + 2) << "each show is counted as a display";
    EXPECT_TRUE(net->banner().visible);
}

TEST_F(BannerManagerTest, GoingAwayHidesTheBannerAndStopsListening) {
    BannerManager& banner = Make();
    engine::Destroy(banner.gameObject());
    // Gives the destruction a frame to take effect before the banner is checked.
    Frames(1);
    EXPECT_FALSE(net->banner().visible);
    const int shows = Count("ShowBanner(banner-1)");
    // A live manager answers this very event with ShowBanner, as the test above proves, so an
    // unchanged count means it no longer listens.
    Close(PanelKey::PAUSE_PANEL);
    EXPECT_EQ(Count("ShowBanner(banner-1)"), shows) << "a destroyed manager must not hear the bus";
    EXPECT_FALSE(net->banner().visible);
}
