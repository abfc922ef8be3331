/*
 * Drives the real level scene through start, first press, pause, upgrade and win, and checks which
 * events and panel changes the game manager causes. Each test remembers the length of the trace
 * log, acts through a tap or by raising a bus event, and compares the lines added since. The order
 * of those lines matters as much as their presence. Loading a level replaces the scene, so the
 * manager and the buses are looked up anew on each use and are not kept.
 */
#include "src/core/GameManager.h"

#include "src/level/LevelRoot.h"
#include "tests/src/core/LevelSceneFixture.h"

using namespace flowtest;
using UI::PanelKey;

namespace {

struct GameManagerTest : LevelSceneFixture {
    Manager::GameManager* manager() { return world.FindObjectOfType<Manager::GameManager>(); }
    Level::LevelRoot& levelRoot() { return Resolve<Level::LevelRoot>(); }
};

// The 17 panels are compared as an exact sequence, so adding, dropping or moving a spawn in the
// main UI means changing this list too.
const std::vector<std::string> kMainUi = {
    "spawn AMMO_PANEL",
    "spawn CURRENCY_PANEL",
    "spawn LEVEL_PROGRESS_PANEL",
    "spawn WEAPON_UPGRADE_PANEL",
    "spawn UPGRADE_BUTTON_PANEL",
    "spawn COMBO_PANEL",
    "spawn CHARM_PANEL",
    "spawn MISSION_PANEL",
    "spawn MONEY_EXCHANGE_PANEL",
    "spawn CURRENCY_STAR_PANEL",
    "spawn CROSS_HAIR_CONTROL_GROUP_A",
    "spawn TAP_TO_PLAY_PANEL",
    "spawn HEALTH_BAR_PANEL",
    "spawn EVOLVE_PANEL",
    "spawn PAUSE_PANEL",
    "spawn EXTRA_MONEY_REWARDED_BUTTON_PANEL",
    "spawn METEOR_REWARDED_BUTTON_PANEL",
};

TEST_F(GameManagerTest, TheSceneStartsTheGameOnceAndSpawnsTheMainUiInItsFixedOrder) {
    struct Case {
        int levelCounter;
        bool upgradeButtonVisible;
    };
    for (const Case c : {Case{0, false}, Case{3, true}}) {
        SCOPED_TRACE(c.levelCounter);
        Save(c.levelCounter, 0);
        // The log keeps growing across cases. Starting from its present length leaves out the
        // lines of the previous load.
        const std::size_t from = trace.lines.size();
        LoadLevel();
        EXPECT_EQ(trace.Panels(from), kMainUi);
        EXPECT_EQ(trace.Count("StartGame", from), 1u);
        ASSERT_FALSE(trace.Events(from).empty());
        EXPECT_EQ(trace.Events(from).front(), "StartGame") << "before the flow starts";
        engine::GameObject* upgrade = panels().GetPanelByKey(PanelKey::UPGRADE_BUTTON_PANEL);
        ASSERT_NE(upgrade, nullptr) << "it exists even when hidden";
        EXPECT_EQ(upgrade->activeSelf(), c.upgradeButtonVisible);
        // Half a second of further frames would reveal a StartGame that is raised again from an
        // update.
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_EQ(trace.Count("StartGame", from), 1u);
    }
}

TEST_F(GameManagerTest, OnlyTheFirstPressStartsTheLevel) {
    LoadLevel();
    const std::size_t from = trace.lines.size();
    // A tap takes two frames, one for the press and one for the release. Everything from the shot
    // to OnFireRequestHolding is expected ahead of the OnFireRequestUp that the release brings.
    Tap();
    // The press that starts the level is also the first shot.
    EXPECT_EQ(trace.Events(from),
              (std::vector<std::string>{"OnPlayerWeaponFired", "OnFireRequestDown", "OnPlayerTapPlay", "StartLevel", "OnStageStarted",
                                        "OnLevelStarted", "OnFireRequestHolding", "OnFireRequestUp"}));
    EXPECT_TRUE(levelRoot().hasLevelStarted());
    EXPECT_EQ(trace.Panels(from),
              (std::vector<std::string>{"clear MISSION_PANEL", "clear CHARM_PANEL",
                                        "clear MONEY_EXCHANGE_PANEL", "clear TAP_TO_PLAY_PANEL"}));
    // This is why later taps still raise OnFireRequestDown but no second OnPlayerTapPlay or
    // StartLevel, as the two taps below confirm.
    EXPECT_FALSE(game().OnFireRequestDown.Contains(manager(), &Manager::GameManager::OnFireRequestDown))
        << "the manager stops listening for presses";

    const std::size_t later = trace.lines.size();
    Tap({300, 1200});
    Tap();
    EXPECT_EQ(trace.Count("OnFireRequestDown", later), 2u);
    EXPECT_EQ(trace.Count("OnPlayerTapPlay", later), 0u);
    EXPECT_EQ(trace.Count("StartLevel", later), 0u);
}

TEST_F(GameManagerTest, AMeteorOrFlashBombBeforeAnyPressStartsTheLevelExactlyOnce) {
    for (const char* power : {"meteor", "flash bomb"}) {
        SCOPED_TRACE(power);
        LoadLevel();
        const std::size_t from = trace.lines.size();
        auto fire = [&] {
            if (std::string_view(power) == "meteor") {
                game().OnMeteorFired.Invoke();
            } else {
                game().OnFlashBombFired.Invoke();
            }
        };
        fire();
        EXPECT_TRUE(levelRoot().hasLevelStarted());
        // The repeated power and the tap both arrive after the level has begun, so neither may add
        // to the single StartLevel.
        fire();
        Tap();
        EXPECT_EQ(trace.Count("StartLevel", from), 1u);
        EXPECT_EQ(trace.Count("OnLevelStarted", from), 1u);
        EXPECT_EQ(trace.Count("OnPlayerTapPlay", from), 0u) << "the level had started before the press";
    }
}

TEST_F(GameManagerTest, TheRewardedUpgradePopUpComesOncePerAttemptAtTheFirstLevelOfLaterWeaponBlocks) {
    // The last two fields are the expected results: whether the pop-up is there right after
    // loading, and whether it comes once the stage index reaches 1.
    struct Case {
        int levelCounter;
        int muzzle;
        bool retry;
        bool atSceneStart;
        bool atSecondStage;
    };
    // The pop-up needs a counter of 7 or 14 here and muzzle level 0. With counter 7, a fresh
    // attempt shows it at scene start and a retry shows it at the second stage. Counter 0 gets
    // none although it also starts a block, counters 6 and 8 lie off the block start, and muzzle
    // level 1 rules it out.
    const Case cases[] = {
        {0, 0, false, false, false}, {0, 0, true, false, false}, {1, 0, false, false, false},
        {1, 0, true, false, false},  {7, 0, false, false, true}, {7, 0, true, true, false},
        {7, 1, false, false, false}, {7, 1, true, false, false}, {14, 0, false, false, true},
        {8, 0, false, false, false}, {6, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << c.levelCounter << " muzzle " << c.muzzle
                                        << (c.retry ? " retry" : " fresh"));
        Save(c.levelCounter, c.muzzle);
        // Must be set before the load, because the expectation right after it already depends on
        // whether this is a retry.
        Manager::LevelManager::temp_isLastLevelFail = c.retry;
        LoadLevel();
        EXPECT_EQ(panels().IsPanelPresent(PanelKey::REWARDED_UPGRADE_WEAPON_POPUP_PANEL), c.atSceneStart);
        // Removes a pop-up shown at scene start, so the stage checks below can find only one that
        // was spawned later.
        panels().ClearPanel(PanelKey::REWARDED_UPGRADE_WEAPON_POPUP_PANEL);
        Tap();
        for (int stage : {0, 1, 2}) {
            // Stages are advanced by hand, without killing enemies: the index is set first so that
            // handlers of OnStageStarted see the new stage. Nothing clears the pop-up inside the
            // loop, so one that came at stage 1 is still expected at stage 2.
            levelRoot().currentStageIndex = stage;
            game().OnStageStarted.Invoke(nullptr, nullptr);
            EXPECT_EQ(panels().IsPanelPresent(PanelKey::REWARDED_UPGRADE_WEAPON_POPUP_PANEL),
                      stage >= 1 && c.atSecondStage)
                << "stage " << stage;
        }
    }
}

TEST_F(GameManagerTest, ThePauseAndUpgradePanelsBringTheirSidePanelsOnlyOnceTheLevelHasStarted) {
    LoadLevel();
    std::size_t from = trace.lines.size();
    // The level is loaded but not yet tapped, so the side panels are still on screen as part of
    // the main UI. The first tap clears them, which is why the pause panel has to bring them back
    // afterwards.
    ui().OnPanelOpened.Invoke(PanelKey::PAUSE_PANEL);
    ui().OnPanelClosed.Invoke(PanelKey::PAUSE_PANEL);
    ui().OnPanelOpened.Invoke(PanelKey::WEAPON_UPGRADE_PANEL);
    EXPECT_TRUE(trace.Panels(from).empty()) << "before the start these panels change nothing else";

    Tap();
    from = trace.lines.size();
    ui().OnPanelOpened.Invoke(PanelKey::PAUSE_PANEL);
    EXPECT_EQ(trace.Panels(from), (std::vector<std::string>{"spawn CHARM_PANEL", "spawn MISSION_PANEL",
                                                            "spawn MONEY_EXCHANGE_PANEL"}));
    from = trace.lines.size();
    ui().OnPanelClosed.Invoke(PanelKey::PAUSE_PANEL);
    EXPECT_EQ(trace.Panels(from), (std::vector<std::string>{"clear CHARM_PANEL", "clear MISSION_PANEL",
                                                            "clear MONEY_EXCHANGE_PANEL"}));
    from = trace.lines.size();
    ui().OnPanelOpened.Invoke(PanelKey::WEAPON_UPGRADE_PANEL);
    // The second opening in a row must not spawn the exchange panel again: one spawn and one clear
    // are expected for two openings and one closing.
    ui().OnPanelOpened.Invoke(PanelKey::WEAPON_UPGRADE_PANEL);
    ui().OnPanelClosed.Invoke(PanelKey::WEAPON_UPGRADE_PANEL);
    EXPECT_EQ(trace.Panels(from),
              (std::vector<std::string>{"spawn MONEY_EXCHANGE_PANEL", "clear MONEY_EXCHANGE_PANEL"}));
}

TEST_F(GameManagerTest, TheEndOfTheLevelRemovesThePauseAndThenReplacesEveryPanelWithTheWinScreen) {
    Save(3, 0);
    LoadLevel();
    Tap();
    std::size_t from = trace.lines.size();
    // The pause panel goes here and the first tap has already cleared four others, so 12 of the 17
    // main panels remain for the win screen to clear.
    game().OnLastEnemyKilledLevel.Invoke();
    EXPECT_EQ(trace.Panels(from), std::vector<std::string>{"clear PAUSE_PANEL"});

    from = trace.lines.size();
    game().OnLevelSucceed.Invoke();
    std::vector<std::string> expected;
    for (const char* key : {"AMMO_PANEL", "LEVEL_PROGRESS_PANEL", "CURRENCY_PANEL", "WEAPON_UPGRADE_PANEL",
                            "METEOR_REWARDED_BUTTON_PANEL", "COMBO_PANEL", "EVOLVE_PANEL",
                            "UPGRADE_BUTTON_PANEL", "CURRENCY_STAR_PANEL", "HEALTH_BAR_PANEL",
                            "CROSS_HAIR_CONTROL_GROUP_A", "EXTRA_MONEY_REWARDED_BUTTON_PANEL"})
        expected.push_back(std::string("clear ") + key);  // what is left of the main UI, in key order
    // CURRENCY_STAR_PANEL and CURRENCY_PANEL appear in both lists: they are cleared with the rest
    // and then spawned afresh.
    for (const char* key : {"SUCCESS_PANEL", "CHARM_PANEL", "MISSION_PANEL", "MONEY_EXCHANGE_PANEL",
                            "CURRENCY_STAR_PANEL", "CURRENCY_PANEL"})
        expected.push_back(std::string("spawn ") + key);
    EXPECT_EQ(trace.Panels(from), expected);
    Frame();
    EXPECT_EQ(SavedGame().currentLevel, 4) << "the level manager counted the win";

    from = trace.lines.size();
    // Spawned by hand so that the recovery event has a fail panel to clear.
    panels().SpawnPanel(PanelKey::FAIL_PANEL);
    game().OnFailRewardedRecoverSuccess.Invoke();
    EXPECT_EQ(trace.Panels(from), (std::vector<std::string>{"spawn FAIL_PANEL", "clear FAIL_PANEL"}));
}

}  // namespace
