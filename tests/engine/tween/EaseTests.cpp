/*
 * Checks the easing curves against a table of reference values, both by running tweens in a World
 * and by calling EvaluateEase directly. The same table drives the name round trip, so an Ease
 * without a row is covered by neither loop. Times are given in quarter-second frames over
 * one-second tweens, which makes the elapsed time equal to the curve's input.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"

using namespace engine;

namespace {

// Reference values of the Penner formulas at t = 0, 1/4, 1/2 and 1, computed separately in double
// precision (Back overshoot 1.70158; Elastic amplitude 1, period 0.3, InOut 0.45).
struct EaseCase {
    Ease ease;
    float at0, atQuarter, atHalf, at1;
};

// Each row holds the ease and its four expected values. For example, OutQuad at a quarter is 1 -
// 0.75 * 0.75 = 0.4375. Back and Elastic leave the range 0 to 1 on purpose: InBack is negative at
// a half, and OutBack is above 1.
const EaseCase kCases[] = {
    {Ease::Linear, 0.0000000f, 0.2500000f, 0.5000000f, 1.0000000f},
    {Ease::InSine, 0.0000000f, 0.0761205f, 0.2928932f, 1.0000000f},
    {Ease::OutSine, 0.0000000f, 0.3826834f, 0.7071068f, 1.0000000f},
    {Ease::InOutSine, 0.0000000f, 0.1464466f, 0.5000000f, 1.0000000f},
    {Ease::InQuad, 0.0000000f, 0.0625000f, 0.2500000f, 1.0000000f},
    {Ease::OutQuad, 0.0000000f, 0.4375000f, 0.7500000f, 1.0000000f},
    {Ease::InOutQuad, 0.0000000f, 0.1250000f, 0.5000000f, 1.0000000f},
    {Ease::InCubic, 0.0000000f, 0.0156250f, 0.1250000f, 1.0000000f},
    {Ease::OutCubic, 0.0000000f, 0.5781250f, 0.8750000f, 1.0000000f},
    {Ease::InOutCubic, 0.0000000f, 0.0625000f, 0.5000000f, 1.0000000f},
    {Ease::InQuart, 0.0000000f, 0.0039062f, 0.0625000f, 1.0000000f},
    {Ease::OutQuart, 0.0000000f, 0.6835938f, 0.9375000f, 1.0000000f},
    {Ease::InOutQuart, 0.0000000f, 0.0312500f, 0.5000000f, 1.0000000f},
    {Ease::InQuint, 0.0000000f, 0.0009766f, 0.0312500f, 1.0000000f},
    {Ease::OutQuint, 0.0000000f, 0.7626953f, 0.9687500f, 1.0000000f},
    {Ease::InOutQuint, 0.0000000f, 0.0156250f, 0.5000000f, 1.0000000f},
    {Ease::InExpo, 0.0000000f, 0.0055243f, 0.0312500f, 1.0000000f},
    {Ease::OutExpo, 0.0000000f, 0.8232233f, 0.9687500f, 1.0000000f},
    {Ease::InOutExpo, 0.0000000f, 0.0156250f, 0.5000000f, 1.0000000f},
    {Ease::InCirc, 0.0000000f, 0.0317542f, 0.1339746f, 1.0000000f},
    {Ease::OutCirc, 0.0000000f, 0.6614378f, 0.8660254f, 1.0000000f},
    {Ease::InOutCirc, 0.0000000f, 0.0669873f, 0.5000000f, 1.0000000f},
    {Ease::InBack, 0.0000000f, -0.0641366f, -0.0876975f, 1.0000000f},
    {Ease::OutBack, 0.0000000f, 0.8174097f, 1.0876975f, 1.0000000f},
    {Ease::InOutBack, 0.0000000f, -0.0996818f, 0.5000000f, 1.0000000f},
    {Ease::InElastic, 0.0000000f, -0.0055243f, -0.0156250f, 1.0000000f},
    {Ease::OutElastic, 0.0000000f, 0.9116117f, 1.0156250f, 1.0000000f},
    {Ease::InOutElastic, 0.0000000f, 0.0119694f, 0.5000000f, 1.0000000f},
    {Ease::InBounce, 0.0000000f, 0.0273438f, 0.2343750f, 1.0000000f},
    {Ease::OutBounce, 0.0000000f, 0.4726562f, 0.7656250f, 1.0000000f},
    {Ease::InOutBounce, 0.0000000f, 0.1171875f, 0.5000000f, 1.0000000f},
};

}  // namespace

TEST(Ease, TweenFollowsEachCurveOverItsDuration) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        World world;
        auto& tweens = world.GetSystem<TweenSystem>();
        // -1 lies well outside the values expected at the start, so the first check also proves
        // that the callback ran.
        float value = -1;
        Tween tween = tweens.Value(10, 20, 1, [&](float v) { value = v; }).SetEase(c.ease);
        // A frame of zero length applies the tween at its start without advancing it.
        world.RunFrame(0);
        EXPECT_NEAR(value, 10 + 10 * c.at0, 1e-4f);
        world.RunFrame(0.25f);
        // The tween goes from 10 to 20, so the curve value is scaled by 10 and shifted by 10:
        // InQuad gives 10 + 10 * 0.0625 = 10.625.
        EXPECT_NEAR(value, 10 + 10 * c.atQuarter, 1e-4f);
        world.RunFrame(0.25f);
        EXPECT_NEAR(value, 10 + 10 * c.atHalf, 1e-4f);
        // The table has no value for three quarters, so here only the tween's being active is
        // checked.
        world.RunFrame(0.25f);
        EXPECT_TRUE(tween.IsActive());
        world.RunFrame(0.25f);
        EXPECT_NEAR(value, 10 + 10 * c.at1, 1e-5f);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST(Ease, DefaultEaseIsOutQuadAndCanBeChanged) {
    World world;
    auto& tweens = world.GetSystem<TweenSystem>();
    float a = 0, b = 0;
    tweens.Value(0, 1, 1, [&](float v) { a = v; });
    // The default is taken when a tween is created, so the first tween keeps OutQuad and reaches
    // 0.4375, while the second is linear and reaches 0.25.
    tweens.defaultEase = Ease::Linear;
    tweens.Value(0, 1, 1, [&](float v) { b = v; });
    world.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(a, 0.4375f);
    EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST(Ease, ParametersShapeBackAndElastic) {
    // The first parameter is the overshoot for Back and the amplitude for Elastic; the second is
    // the Elastic period.
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
        // Without overshoot Back is a plain cubic.
        EXPECT_NEAR(EvaluateEase(Ease::OutBack, t, {0, 0}), EvaluateEase(Ease::OutCubic, t), 1e-6f);
        EXPECT_NEAR(EvaluateEase(Ease::InBack, t, {0, 0}), EvaluateEase(Ease::InCubic, t), 1e-6f);
        // Amplitudes below 1 behave as 1.
        EXPECT_NEAR(EvaluateEase(Ease::OutElastic, t, {0.2f, 0.3f}), EvaluateEase(Ease::OutElastic, t),
                    1e-6f);
    }
    // With period 0.5 the phase shift is 0.125, so at 0.25 the sine is at its peak of 1 and the
    // result is 1 + 2^-2.5 = 1.1767767.
    EXPECT_NEAR(EvaluateEase(Ease::OutElastic, 0.25f, {1, 0.5f}), 1.1767767f, 1e-5f);
    // At 0.7 each extra unit of overshoot adds 0.09 - 0.027 = 0.063, so 3 must give more than the
    // default 1.70158.
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f, {3, 0}), EvaluateEase(Ease::OutBack, 0.7f));

    World world;
    auto& tweens = world.GetSystem<TweenSystem>();
    float value = 0;
    // The same parameters passed through SetEase must give the same value as the direct call
    // above.
    tweens.Value(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::OutElastic, 1, 0.5f);
    world.RunFrame(0.25f);
    EXPECT_NEAR(value, 1.1767767f, 1e-5f);
}

TEST(Ease, NamesRoundTrip) {
    for (const EaseCase& c : kCases) {
        const auto parsed = ParseEase(EaseName(c.ease));
        ASSERT_TRUE(parsed.has_value()) << EaseName(c.ease);
        EXPECT_EQ(*parsed, c.ease);
    }
    EXPECT_EQ(EaseName(Ease::InOutBounce), "InOutBounce");
    // Names are matched with their exact case.
    EXPECT_FALSE(ParseEase("outquad").has_value());
    EXPECT_FALSE(ParseEase("").has_value());
}
