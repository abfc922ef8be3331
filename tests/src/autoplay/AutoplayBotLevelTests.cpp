// The bot in the real level scene: it reaches the game only by pressing where the panels are drawn, so
// every bus event below came through the UI's press routing.
#include <functional>

#include <gtest/gtest.h>

#include "src/autoplay/AutoplayBot.h"
#include "src/core/TimeScaleChecker.h"
#include "tests/src/core/LevelSceneFixture.h"

namespace {

using UI::PanelKey;

struct BotInLevel : flowtest::LevelSceneFixture {
    Autoplay::AutoplayBot* bot = nullptr;

    ~BotInLevel() override { Manager::TimeScaleChecker::advertisementVisible = nullptr; }

    void StartWithBot() {
        Save(0, 0);
        LoadLevel();
        Autoplay::AutoplayBot::AddTo(world.sceneManager().GetActiveScene());
        bot = world.FindObjectOfType<Autoplay::AutoplayBot>();
        ASSERT_NE(bot, nullptr);
    }
    /// Runs frames until the event shows up in the trace after `from` (at most `seconds`).
    bool RunUntil(const char* event, std::size_t from, float seconds = 3) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (trace.Count(event, from) > 0) return true;
            Frame();
        }
        return trace.Count(event, from) > 0;
    }
};

TEST_F(BotInLevel, TapsTheTapToPlayPanelOnceAndTheLevelStarts) {
    StartWithBot();
    ASSERT_TRUE(panels().IsPanelPresent(PanelKey::TAP_TO_PLAY_PANEL));
    EXPECT_TRUE(RunUntil("OnPlayerTapPlay", 0));
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(trace.Count("OnPlayerTapPlay"), 1u);
    EXPECT_EQ(trace.Count("OnLevelStarted"), 1u);
    EXPECT_FALSE(panels().IsPanelPresent(PanelKey::TAP_TO_PLAY_PANEL));
}

TEST_F(BotInLevel, PressesNextLevelOnTheWinPanel) {
    StartWithBot();
    ASSERT_TRUE(RunUntil("OnLevelStarted", 0));
    const auto from = trace.lines.size();
    game().OnLevelSucceed.Invoke();  // the level's end, as the level root raises it
    ASSERT_TRUE(panels().IsPanelPresent(PanelKey::SUCCESS_PANEL));
    EXPECT_TRUE(RunUntil("OnNextLevelClick", from));
    EXPECT_EQ(trace.Count("OnNextLevelClick", from), 1u);
}

TEST_F(BotInLevel, PressesTryAgainOnTheFailPanelButNotThroughAnAdvertisement) {
    StartWithBot();
    ASSERT_TRUE(RunUntil("OnLevelStarted", 0));
    bool adShowing = true;
    Manager::TimeScaleChecker::advertisementVisible = [&adShowing] { return adShowing; };
    const auto from = trace.lines.size();
    const long pressesBefore = bot->pressCount();
    panels().SpawnPanel(PanelKey::FAIL_PANEL);  // what a failed stage shows; it pauses the game
    EXPECT_FALSE(RunUntil("OnTryAgainClick", from, 2));
    EXPECT_EQ(bot->pressCount(), pressesBefore) << "no press while an advertisement covers the screen";

    adShowing = false;
    EXPECT_TRUE(RunUntil("OnTryAgainClick", from));
    EXPECT_EQ(trace.Count("OnTryAgainClick", from), 1u);
}

}  // namespace
