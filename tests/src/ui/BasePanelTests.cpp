/*
 * Tests how panels hide and show in response to other panels opening and closing.
 * InvokePanelOpened and InvokePanelClosed update a static table of open keys and report on the UI
 * bus; a panel that hears a report for a key in its hideIfActive list looks at the table and calls
 * Hide or Show. The table is shared by all panels and survives them, so PanelFixture clears it
 * before a test starts.
 */
#include "src/ui/BasePanel.h"

#include "src/ui/UIAnimation.h"
#include "tests/src/ui/PanelFixture.h"

using namespace uipanels;
using UI::PanelKey;

namespace {

/// Counts its Show and Hide calls instead of animating.
struct CountingPanel : UI::BasePanel {
    PRIMAL_COMPONENT(CountingPanel);
    static void Describe(engine::Fields& f) { BasePanel::Describe(f); }
    int shows = 0;
    int hides = 0;
    void Show() override { ++shows; }
    void Hide() override { ++hides; }
};

// Adds a listener that writes the bus reports down in order, next to the panels' own listeners.
struct BasePanelTest : PanelFixture {
    std::vector<std::string> heard;
    struct Ear {
        std::vector<std::string>* out;
        void Opened(PanelKey k) { out->push_back(std::string("open ") + UI::PanelKeyName(k)); }
        void Closed(PanelKey k) { out->push_back(std::string("close ") + UI::PanelKeyName(k)); }
    } ear{&heard};

    BasePanelTest() {
        uiSignals.OnPanelOpened.Add(&ear, &Ear::Opened);
        uiSignals.OnPanelClosed.Add(&ear, &Ear::Closed);
    }

    // InitUiSignals is called by hand because these panels are not spawned through the manager and
    // its container. Key and list are filled in before the panel is connected.
    CountingPanel& MakePanel(PanelKey key, std::vector<PanelKey> hideIfActive = {}) {
        auto& panel = world.CreateGameObject(UI::PanelKeyName(key)).AddComponent<CountingPanel>();
        panel.panelKey = key;
        panel.hideIfActive = std::move(hideIfActive);
        panel.InitUiSignals(uiSignals);
        return panel;
    }
};

TEST_F(BasePanelTest, APanelHidesWhileAListedPanelIsOpenAndShowsWhenItCloses) {
    CountingPanel& hud = MakePanel(PanelKey::AMMO_PANEL, {PanelKey::PAUSE_PANEL, PanelKey::SUCCESS_PANEL});
    CountingPanel& pause = MakePanel(PanelKey::PAUSE_PANEL);
    CountingPanel& unrelated = MakePanel(PanelKey::COMBO_PANEL);  // empty list: never checks

    pause.InvokePanelOpened();
    EXPECT_EQ(hud.hides, 1);
    EXPECT_EQ(hud.shows, 0);
    EXPECT_TRUE(pause.isPanelActive());

    pause.InvokePanelClosed();
    EXPECT_EQ(hud.hides, 1);
    EXPECT_EQ(hud.shows, 1);
    EXPECT_FALSE(pause.isPanelActive());
    EXPECT_EQ(unrelated.shows + unrelated.hides, 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"open PAUSE_PANEL", "close PAUSE_PANEL"}));
}

TEST_F(BasePanelTest, OpeningRunsTheOpenersOwnCheckButItsOwnReportsDoNotRecheckIt) {
    CountingPanel& success = MakePanel(PanelKey::SUCCESS_PANEL);
    // Opened before the hud exists, so the hud cannot have heard the report and can learn of it
    // from the table alone.
    success.InvokePanelOpened();
    CountingPanel& hud = MakePanel(PanelKey::AMMO_PANEL, {PanelKey::SUCCESS_PANEL});
    hud.InvokePanelOpened();  // its own check: success is open, so it hides at once
    EXPECT_EQ(hud.hides, 1);
    hud.InvokePanelClosed();  // its own close report is no reason to look again
    EXPECT_EQ(hud.hides + hud.shows, 1);
}

TEST_F(BasePanelTest, APanelWithoutAKeyCountsAsOpenButReportsNothing) {
    CountingPanel& anonymous = MakePanel(PanelKey::NONE);
    CountingPanel& watcher = MakePanel(PanelKey::AMMO_PANEL, {PanelKey::NONE});
    anonymous.InvokePanelOpened();
    EXPECT_TRUE(UI::BasePanel::IsOpen(PanelKey::NONE));
    EXPECT_TRUE(heard.empty());
    // The watcher lists NONE, yet it does nothing: without a bus report there is nothing to make
    // it check.
    EXPECT_EQ(watcher.hides + watcher.shows, 0);
    UI::BasePanel::ClearPanelTable();
    EXPECT_FALSE(UI::BasePanel::IsOpen(PanelKey::NONE));
}

TEST_F(BasePanelTest, ADestroyedPanelStopsListeningButStaysOpenUntilItReportsClosed) {
    CountingPanel& hud = MakePanel(PanelKey::AMMO_PANEL, {PanelKey::PAUSE_PANEL});
    CountingPanel& pause = MakePanel(PanelKey::PAUSE_PANEL);
    pause.InvokePanelOpened();
    engine::Destroy(pause.gameObject());
    // Destroy takes effect when a frame runs, so the checks wait for one.
    Frame();
    // The table holds keys, not panels, so the entry outlives the object.
    EXPECT_TRUE(UI::BasePanel::IsOpen(PanelKey::PAUSE_PANEL));
    engine::Destroy(hud.gameObject());
    Frame();
    uiSignals.OnPanelOpened.Invoke(PanelKey::PAUSE_PANEL);  // nobody destroyed may hear it (ASan)
    EXPECT_EQ(uiSignals.OnPanelOpened.Count(), 1u) << "only the test's listener is left";
}

}  // namespace
