/*
 * Checks the pure decision of what follows a finished stage: the level's end, the fortune wheel,
 * an interstitial or simply the next stage. Each table row is copied into an input struct and
 * passed to the function, so no world or scene is needed.
 */
#include <gtest/gtest.h>

#include "src/level/LevelRoot.h"

namespace {

using Level::NextStageStep;

TEST(NextStageDecision, WheelInterstitialOrNextStageByStageCountIndexAndLevelCounter) {
    struct Case {
        const char* what;
        // Stage count, index of the finished stage counted from 0, and level counter. With 3
        // stages, index 2 is therefore the last one.
        int n, i, level;
        bool noWheel, noInter;
        // Not a plain on/off value: the rows use 0 for no wheel, 1 for a wheel with 8 stages and 2
        // for a wheel with 6.
        int wheelSwitch;
        bool available;
        NextStageStep expected;
    };
    // The wheel rows depend on the counter modulo 7: counter 8 leaves 1 and gets a wheel, counter
    // 2 leaves 2 and does not. An interstitial is available in all rows but one, so elsewhere its
    // absence comes from the other inputs. The 6 and 7 stage interstitial rows set the wheel
    // switch to 0 to keep the wheel out of the choice.
    const Case cases[] = {
        {"the last stage ends the level", 3, 2, 5, false, false, 1, true, NextStageStep::LevelEnd},
        {"5 stages: never a wheel", 5, 0, 1, false, false, 1, true, NextStageStep::NextStage},
        {"5 stages: never an interstitial", 5, 1, 1, false, false, 1, true, NextStageStep::NextStage},
        {"8 stages, L mod 7 = 1: the wheel after stage 2", 8, 2, 8, false, false, 1, true, NextStageStep::FortuneWheel},
        {"8 stages: the interstitial after stage 3", 8, 3, 8, false, false, 1, true, NextStageStep::Interstitial},
        {"8 stages, L mod 7 = 3 also wheels", 8, 2, 3, false, false, 1, true, NextStageStep::FortuneWheel},
        {"8 stages, L mod 7 = 2: no wheel", 8, 2, 2, false, false, 1, true, NextStageStep::NextStage},
        {"the build's switch 0 keeps the wheel off", 8, 2, 1, false, false, 0, true, NextStageStep::NextStage},
        {"the level's switch keeps the wheel off", 8, 2, 1, true, false, 1, true, NextStageStep::NextStage},
        {"7 stages: the interstitial after stage 2", 7, 2, 0, false, false, 0, true, NextStageStep::Interstitial},
        {"7 stages: nothing after stage 3", 7, 3, 0, false, false, 0, true, NextStageStep::NextStage},
        {"6 stages: the interstitial after stage 2", 6, 2, 4, false, false, 0, true, NextStageStep::Interstitial},
        {"no interstitial ready: next stage", 6, 2, 4, false, false, 0, false, NextStageStep::NextStage},
        {"the level's switch keeps the interstitial off", 6, 2, 4, false, true, 0, true, NextStageStep::NextStage},
        {"6 stages, L mod 7 = 1, wheel on: the wheel after stage 1", 6, 1, 1, false, false, 2, true,
         NextStageStep::FortuneWheel},
    };
    for (const Case& c : cases) {
        // Adds the row's text to a failure message, since the compared values alone would not tell
        // the rows apart.
        SCOPED_TRACE(c.what);
        Level::NextStageInputs in;
        in.stageCount = c.n;
        in.stageIndex = c.i;
        in.levelCounter = c.level;
        in.disableFortuneWheel = c.noWheel;
        in.disableMidStageInter = c.noInter;
        in.fortuneWheelSwitch = c.wheelSwitch;
        in.interstitialAvailable = c.available;
        EXPECT_EQ(Level::DecideNextStage(in), c.expected);
    }
}

}  // namespace
