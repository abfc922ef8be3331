/*
 * Checks how pause keys, the upgrade screen, head-shot slow motion and a visible advertisement
 * share one time scale. Calls on the game speed change the scale of the attached world, while a
 * checker component applies the held state again as frames run. All of this is driven with fixed
 * frames of 0.016 s, so the number of frames decides which timers have run out.
 */
#include "src/core/GameSpeed.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "src/core/TimeScaleChecker.h"

using Manager::GameSpeed;

namespace {

// The speed state is static and outlives a test, so it is reset on both sides. The world is
// attached before the resets and detached last, because the resets act on the attached world's
// scale.
class GameSpeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameSpeed::Attach(&world);
        GameSpeed::ClearPauseKeys();
        GameSpeed::UpgradePanelSpeed(false);
    }
    void TearDown() override {
        // Tests install a function that refers to one of their local variables, so it must be gone
        // before another checker could call it.
        Manager::TimeScaleChecker::advertisementVisible = nullptr;
        GameSpeed::ClearPauseKeys();
        GameSpeed::UpgradePanelSpeed(false);
        GameSpeed::Attach(nullptr);
    }
    float scale() const { return world.time.timeScale(); }
    engine::World world;
};

struct KeyCase {
    const char* name;
    std::function<void()> act;
    float expectedScale;
};

}  // namespace

TEST_F(GameSpeedTest, PauseKeyArithmetic) {
    // Keys behave as a set: adding one twice still takes a single removal. With no key left, the
    // scale returns to 1, or to 0.1 while the upgrade screen is open.
    const KeyCase cases[] = {
        {"one key pauses", [] { GameSpeed::AddPauseKey("pause_panel"); }, 0.f},
        {"same key twice, removed once, resumes",
         [] {
             GameSpeed::AddPauseKey("pause_panel");
             GameSpeed::AddPauseKey("pause_panel");
             GameSpeed::RemovePauseKey("pause_panel");
         },
         1.f},
        {"two keys need two removals",
         [] {
             GameSpeed::AddPauseKey("pause_panel");
             GameSpeed::AddPauseKey("fail_panel");
             GameSpeed::RemovePauseKey("pause_panel");
         },
         0.f},
        {"removing an absent key changes nothing", [] { GameSpeed::RemovePauseKey("mission_panel"); }, 1.f},
        {"upgrade screen slows to a tenth", [] { GameSpeed::UpgradePanelSpeed(true); }, 0.1f},
        {"pause over the upgrade screen, then resume back to a tenth",
         [] {
             GameSpeed::UpgradePanelSpeed(true);
             GameSpeed::AddPauseKey("pause_panel");
             GameSpeed::RemovePauseKey("pause_panel");
         },
         0.1f},
        {"clearing drops every key",
         [] {
             GameSpeed::AddPauseKey("a");
             GameSpeed::AddPauseKey("b");
             GameSpeed::ClearPauseKeys();
         },
         1.f},
    };
    for (const KeyCase& c : cases) {
        // The cases share one test body, so the reset is called by hand to keep keys from leaking
        // into the next case.
        SetUp();
        c.act();
        EXPECT_FLOAT_EQ(scale(), c.expectedScale) << c.name;
        // The physics step shrinks with the scale: at 0.1 it is 0.002 s, and in a pause it is 0.
        EXPECT_FLOAT_EQ(world.time.fixedDeltaTime, c.expectedScale * 0.02f) << c.name;
    }
}

TEST_F(GameSpeedTest, SlowMotionWinsUntilItEndsAndTheCheckerAppliesKeysAfterwards) {
    auto& checker = world.CreateGameObject("checker").AddComponent<Manager::TimeScaleChecker>();
    (void)checker;
    world.RunFrame(0.016f);
    GameSpeed::HeadShotSlowMo();
    EXPECT_FLOAT_EQ(scale(), 0.2f);
    GameSpeed::AddPauseKey("pause_panel");
    EXPECT_FLOAT_EQ(scale(), 0.2f) << "a key added during the slow motion waits";
    // 0.35 s of real time later the slow motion ends at scale 1 ...
    for (int i = 0; i < 22; ++i) world.RunFrame(0.016f);
    // 22 frames make 0.352 s, just past the end of the slow motion. The next 63 add 1.008 s,
    // enough to contain a once-a-second check.
    EXPECT_FALSE(GameSpeed::IsSlowMotion());
    EXPECT_FLOAT_EQ(scale(), 1.f);
    // ... and the once-a-second check applies the held key.
    for (int i = 0; i < 63; ++i) world.RunFrame(0.016f);
    EXPECT_FLOAT_EQ(scale(), 0.f);
}

TEST_F(GameSpeedTest, CheckerLeavesTheScaleToAVisibleAdvertisement) {
    bool adVisible = true;
    Manager::TimeScaleChecker::advertisementVisible = [&adVisible] { return adVisible; };
    world.CreateGameObject("checker").AddComponent<Manager::TimeScaleChecker>();
    world.time.SetTimeScale(0);  // the advertisement layer froze the game
    // 200 frames are 3.2 s, so several periodic checks pass while the advertisement is up, and
    // none may touch the scale.
    for (int i = 0; i < 200; ++i) world.RunFrame(0.016f);
    EXPECT_FLOAT_EQ(scale(), 0.f);
    adVisible = false;
    world.RunFrame(0.016f);
    EXPECT_FLOAT_EQ(scale(), 1.f) << "the first frame after the advertisement re-applies the scale";
}

TEST_F(GameSpeedTest, ASlowMotionEndingBehindAnAdvertisementLeavesTheGameFrozen) {
    bool adVisible = false;
    Manager::TimeScaleChecker::advertisementVisible = [&adVisible] { return adVisible; };
    world.CreateGameObject("checker").AddComponent<Manager::TimeScaleChecker>();
    world.RunFrame(0.016f);
    GameSpeed::HeadShotSlowMo();  // the level's last kill was a head shot ...
    adVisible = true;             // ... and the level-end interstitial shows at once
    world.time.SetTimeScale(0);
    // 0.96 s is well past the end of the slow motion, whose return to scale 1 must not undo the
    // freeze.
    for (int i = 0; i < 60; ++i) world.RunFrame(0.016f);
    EXPECT_FALSE(GameSpeed::IsSlowMotion());
    EXPECT_FLOAT_EQ(scale(), 0.f) << "the game stays frozen behind the advertisement";
    adVisible = false;
    // 70 frames are 1.12 s, which leaves room for the next periodic check.
    for (int i = 0; i < 70; ++i) world.RunFrame(0.016f);
    EXPECT_FLOAT_EQ(scale(), 1.f) << "the next check after it sets the game going";
}

TEST_F(GameSpeedTest, ChangesAreAnnounced) {
    int announced = 0;
    int owner = 0;
    // The address of the local serves as the handler's key and is removed before the local goes
    // away.
    GameSpeed::OnGameSpeedChanged.Add(&owner, [&announced] { ++announced; });
    GameSpeed::AddPauseKey("x");
    GameSpeed::AddPauseKey("x");
    GameSpeed::RemovePauseKey("x");
    GameSpeed::OnGameSpeedChanged.RemoveAll(&owner);
    // Three calls give two announcements, because adding a key that is already held changes
    // nothing.
    EXPECT_EQ(announced, 2);
}
