/*
 * Checks the scale a CanvasScaler computes from a screen size, first for valid settings in each
 * mode and then for settings that cannot give a usable scale. The scaler is used on its own,
 * without a canvas or world, so the result depends just on its fields and the size passed in.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace engine;

TEST(CanvasScalerTests, ScaleFactorForEachModeAndScreen) {
    using Mode = CanvasScaler::ScaleMode;
    using Match = CanvasScaler::ScreenMatchMode;
    // The blend is geometric: ratios 2 and 1 at 0.5 give sqrt(2), not 1.5, and ratios 0.5 and 2
    // cancel out to 1. Expand takes the smaller ratio and Shrink the larger.
    struct Case {
        Mode mode;
        Match match;
        float blend;
        glm::vec2 screen;
        float expected;
    };
    // Reference 1080 x 1920; the screen is twice as wide and as high as it.
    const Case cases[] = {
        {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {2160, 1920}, 2},
        {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, {2160, 1920}, 1},
        {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, {2160, 1920}, std::sqrt(2.f)},
        {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, {540, 3840}, 1},
        {Mode::ScaleWithScreenSize, Match::Expand, 0, {2160, 1920}, 1},
        {Mode::ScaleWithScreenSize, Match::Shrink, 0, {2160, 1920}, 2},
        {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, {720, 1280}, 2.f / 3},
        {Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, {2160, 1920}, 1.5f},
    };
    for (const Case& c : cases) {
        CanvasScaler scaler;
        scaler.uiScaleMode = c.mode;
        // Set in every case to show that only ConstantPixelSize uses it.
        scaler.scaleFactor = 1.5f;
        scaler.referenceResolution = {1080, 1920};
        scaler.screenMatchMode = c.match;
        scaler.matchWidthOrHeight = c.blend;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.expected, 1e-5)
            << int(c.mode) << "/" << int(c.match) << "/" << c.blend << " at " << c.screen.x << "x"
            << c.screen.y;
    }
}

TEST(CanvasScalerTests, UnusableSettingsFallBackToAPositiveScale) {
    CanvasScaler scaler;
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // A zero reference width has no ratio, so the plain scaleFactor of 2 is used.
    scaler.referenceResolution = {0, 1920};
    scaler.scaleFactor = 2;
    EXPECT_EQ(scaler.ComputeScaleFactor({1080, 1920}), 2);
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    // A negative factor is replaced by 1.
    scaler.scaleFactor = -3;
    EXPECT_EQ(scaler.ComputeScaleFactor({1080, 1920}), 1);
}
