/*
 * Checks how the safe area is clipped to the resolution, and that unusable sizes leave the screen
 * as it was.
 */
#include "engine/input/Screen.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

using namespace engine;

TEST(ScreenTests, SafeAreaFollowsTheScreenUnlessSetAndIsClippedToIt) {
    Screen screen;
    screen.SetResolution(1000, 2000, 300);
    EXPECT_EQ(screen.safeArea(), (Rect{0, 0, 1000, 2000}));
    EXPECT_EQ(screen.dpi(), 300);

    const auto before = screen.version();
    // Spans x -50 to 1050 and y 100 to 1900; cut to 1000 by 2000, that leaves x 0, width 1000 and
    // height 1800.
    screen.SetSafeArea({-50, 100, 1100, 1800});
    EXPECT_GT(screen.version(), before);
    EXPECT_EQ(screen.safeArea(), (Rect{0, 100, 1000, 1800}));

    screen.SetResolution(800, 1500);
    EXPECT_EQ(screen.safeArea(), (Rect{0, 100, 800, 1400})) << "clipped to the smaller screen";
    EXPECT_EQ(screen.dpi(), 300) << "a negative dpi keeps the old one";

    screen.ResetSafeArea();
    EXPECT_EQ(screen.safeArea(), (Rect{0, 0, 800, 1500}));
}

TEST(ScreenTests, UnusableValuesAreRefusedWithAnError) {
    testsupport::LogCapture log;
    Screen screen;
    screen.SetResolution(640, 480);
    screen.SetResolution(0, 480);
    EXPECT_EQ(screen.width(), 640);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "0x480"));

    // Starts at x 700, right of the 640 wide screen, so clipping would leave nothing.
    screen.SetSafeArea({700, 0, 100, 100});
    EXPECT_EQ(screen.safeArea(), (Rect{0, 0, 640, 480}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetSafeArea"));
}
