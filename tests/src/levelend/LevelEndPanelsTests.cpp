/*
 * Opens the fail and win panels in a loaded level and presses their buttons through the click
 * signals. The results are read from the game's pause keys, the signal trace and the saved game.
 * The saved level counter is set before loading, because the panels take the level name from it.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/core/GameSpeed.h"
#include "src/levelend/FailPanel.h"
#include "src/levelend/SuccessPanel.h"
#include "src/progression/LevelConfig.h"
#include "tests/src/core/LevelSceneFixture.h"

namespace {

using UI::PanelKey;

struct LevelEndPanelsTest : flowtest::LevelSceneFixture {
    template <class P>
    P& Spawn(PanelKey key) {
        // The key and P must name the same panel. One frame runs before the lookup so that the new
        // panel has been through an update.
        panels().SpawnPanel(key);
        Frame();
        P* panel = world.FindObjectOfType<P>();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
};

TEST_F(LevelEndPanelsTest, TheFailPanelPausesNamesTheLevelAndTryAgainAsksForTheReload) {
    Save(0, 0);
    LoadLevel();
    auto& fail = Spawn<UI::FailPanel>(PanelKey::FAIL_PANEL);
    EXPECT_TRUE(Manager::GameSpeed::HasPauseKey(UI::FailPanel::kPauseKey));
    EXPECT_EQ(world.time.timeScale(), 0.f);
    EXPECT_EQ(fail.levelText->text(), Resolve<Config::LevelConfig>().GetLevelNameClamped(0));

    const auto from = trace.lines.size();
    fail.tryAgainButton->onClick.Invoke();
    EXPECT_EQ(trace.Count("OnTryAgainClick", from), 1u);
}

TEST_F(LevelEndPanelsTest, TheFailPanelsPauseEndsHalfASecondAfterItIsGone) {
    Save(0, 0);
    LoadLevel();
    Spawn<UI::FailPanel>(PanelKey::FAIL_PANEL);
    panels().ClearPanel(PanelKey::FAIL_PANEL);
    Frame();
    EXPECT_TRUE(Manager::GameSpeed::HasPauseKey(UI::FailPanel::kPauseKey));
    // 32 frames at 60 a second are about 0.53 s, just past the half second. The pause sets the
    // time scale to 0, so this delay cannot depend on game time.
    for (int i = 0; i < 32; ++i) Frame();
    EXPECT_FALSE(Manager::GameSpeed::HasPauseKey(UI::FailPanel::kPauseKey));
}

TEST_F(LevelEndPanelsTest, TheWinPanelNamesTheLevelJustWonAndGoesOnOnce) {
    Save(1, 0);  // the counter has already moved past the level won
    LoadLevel();
    const int starsBefore = SavedGame().currencyStar;
    auto& success = Spawn<UI::SuccessPanel>(PanelKey::SUCCESS_PANEL);
    Frame();
    // With the counter at 1, the level just won is number 0.
    EXPECT_EQ(success.levelText->text(), Resolve<Config::LevelConfig>().GetLevelNameClamped(0));

    const auto from = trace.lines.size();
    success.nextButton->onClick.Invoke();
    // The second click must have no effect: one signal, and the stars for the win are added a
    // single time.
    success.nextButton->onClick.Invoke();
    EXPECT_EQ(trace.Count("OnNextLevelClick", from), 1u);
    EXPECT_EQ(SavedGame().currencyStar, starsBefore + UI::SuccessPanel::kStarsPerWin);
}

}  // namespace
