/*
 * Runs whole levels made of stages without targets, so only the root's own sequencing decides what
 * happens. A tap starts the level, frames are stepped, and the recorded signal trace is compared
 * from a mark taken just before the tap. Interstitials are simulated through the root's two static
 * functions, which lets a test hold one open, refuse it or count the requests.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/level/BasicStageRoot.h"
#include "src/level/LevelRoot.h"
#include "src/tutorial/TutorialManager.h"
#include "tests/src/level/LevelTestScenes.h"

using namespace leveltest;
using UI::PanelKey;

namespace {

struct LevelRootTest : LevelFixture {
    // The static functions outlive a test, while the lambdas put into them refer to its local
    // variables. Clearing them here covers tests that stop early on a failed ASSERT as well.
    ~LevelRootTest() override {
        Level::LevelRoot::s_isInterstitialAvailable = nullptr;
        Level::LevelRoot::s_showInterstitial = nullptr;
    }
};

TEST_F(LevelRootTest, ThreeStagesWithoutTargetsSucceedInOrderAndTheLevelOnce) {
    RegisterText("Stages3", EmptyStagesScene(3));
    LoadLevel("Stages3");
    ASSERT_EQ(root().stageCount(), 3);
    const std::size_t from = trace.lines.size();
    Tap();
    ASSERT_TRUE(RunUntil("OnLevelSucceed", from, 15)) << "a stage with no targets ends after its movement";
    // Runs on past the success so that a repeated or late event would show up in the exact list
    // below.
    RunSeconds(3);
    EXPECT_EQ(FlowEvents(trace, from),
              (std::vector<std::string>{"StartLevel", "OnStageStarted", "OnLevelStarted",
                                        "OnLastEnemyKilledStage", "OnStageSucceed",
                                        "OnStageStarted", "OnLastEnemyKilledStage", "OnStageSucceed",
                                        "OnStageStarted", "OnLastEnemyKilledStage", "OnLastEnemyKilledLevel",
                                        "OnStageSucceed", "OnLevelSucceed"}));
    // The index stays on the last stage after the level has ended and does not move to 3.
    EXPECT_EQ(root().currentStage(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(root().GetStage(i)->hasStageSucceed) << i;
        EXPECT_FALSE(root().GetStage(i)->hasStageActivated) << "disabled after its success: " << i;
    }
}

TEST_F(LevelRootTest, MidLevelInterstitialHoldsTheNextStageUntilItClosesWithTheLevelCode) {
    Save(2, 0);
    RegisterText("Stages6", EmptyStagesScene(6, R"(, "disableLevelEndForceUpgrade": true)"));
    std::vector<std::string> placements;
    // Keeping the close callback stands for an advertisement that is still on screen. The test
    // closes it by calling the callback.
    std::vector<std::function<void()>> closers;
    bool shows = true;
    Level::LevelRoot::s_isInterstitialAvailable = [] { return true; };
    Level::LevelRoot::s_showInterstitial = [&](const std::string& placement, std::function<void()> onClosed) {
        placements.push_back(placement);
        // The callback is kept only when the advertisement is reported as shown. After a false
        // result nobody calls it, so the root has to go on by itself.
        if (shows) closers.push_back(std::move(onClosed));
        return shows;
    };
    LoadLevel("Stages6");
    const std::size_t from = trace.lines.size();
    Tap();
    for (int i = 0; i < 60 * 12 && placements.empty(); ++i) Frame();
    ASSERT_EQ(placements, std::vector<std::string>{"3003"}) << "after stage 2 of 6: 1000 × 2 + 2 + 1001";
    // Stage indexes start at 0, so index 2 is the third stage. Two successes at this point mean
    // that the third stage's own success is being held back.
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 2u);
    RunSeconds(5);
    EXPECT_EQ(root().currentStage(), 2) << "the next stage waits for the advertisement";
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 2u);
    // Closing raises the held success and starts the next stage within this call, so both are
    // checked without running a frame.
    closers.front()();
    EXPECT_EQ(root().currentStage(), 3);
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 3u);

    // The level-end interstitial: not shown, so the level ends at once.
    shows = false;
    ASSERT_TRUE(RunUntil("OnLevelSucceed", from, 15));
    EXPECT_EQ(placements.back(), "3006") << "1000 × 2 + 5 + 1001";
    EXPECT_EQ(trace.Count("OnLevelSucceed", from), 1u);
}

TEST_F(LevelRootTest, TheLevelEndWaitsForTutorialsAndThePausePanelAndSkipsTheInterstitialEarly) {
    Save(1, 0);  // counter 1: no level-end interstitial
    RegisterText("Stages1", EmptyStagesScene(1));
    int asked = 0;
    Level::LevelRoot::s_isInterstitialAvailable = [] { return true; };
    // Reports the advertisement as shown but drops the close callback, so an unwanted request
    // would raise the count and also leave the level waiting.
    Level::LevelRoot::s_showInterstitial = [&](const std::string&, std::function<void()>) { return ++asked, true; };
    LoadLevel("Stages1");
    auto& tutorials = Resolve<Tutorial::TutorialManager>();
    engine::GameObject& tutorial = world.CreateGameObject("SomeTutorial");
    const std::size_t from = trace.lines.size();
    Tap();
    ASSERT_TRUE(RunUntil("OnLastEnemyKilledLevel", from, 5));
    EXPECT_FALSE(panels().IsPanelPresent(PanelKey::PAUSE_PANEL)) << "the flow removed the pause panel";
    // Two blockers are set up after the last kill and lifted one at a time, which shows that each
    // of them holds back the level's end alone. The stage's success is not held back by either.
    tutorials.TrackTutorial(tutorial, 1);
    panels().SpawnPanel(PanelKey::PAUSE_PANEL);
    RunSeconds(5);
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 1u);
    EXPECT_EQ(trace.Count("OnLevelSucceed", from), 0u) << "a tutorial runs";
    tutorials.OnTutorialCompleted(tutorial);
    RunSeconds(1);
    EXPECT_EQ(trace.Count("OnLevelSucceed", from), 0u) << "the pause panel is there";
    panels().ClearPanel(PanelKey::PAUSE_PANEL);
    RunSeconds(0.1f);
    EXPECT_EQ(trace.Count("OnLevelSucceed", from), 1u);
    EXPECT_EQ(asked, 0) << "no interstitial at the end of level counter 1";
}

TEST_F(LevelRootTest, ABossLevelCountsTheLastKillOfEveryStageAsTheLevelsLast) {
    RegisterText("Boss2", EmptyStagesScene(2, R"(, "isThisBossLevel": true)"));
    LoadLevel("Boss2");
    EXPECT_TRUE(Level::LevelRoot::tempLevelRootIsCurrentLevelBossLevel);
    const std::size_t from = trace.lines.size();
    Tap();
    ASSERT_TRUE(RunUntil("OnLevelSucceed", from, 10));
    // Two stages give two events here, whereas an ordinary level raises this one only in its last
    // stage.
    EXPECT_EQ(trace.Count("OnLastEnemyKilledLevel", from), 2u);
}

}  // namespace
