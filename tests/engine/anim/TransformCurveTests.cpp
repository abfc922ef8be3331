#include "engine/anim/TransformCurve.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(TransformCurve, LinearInterpolatesAndHoldsOutsideTheKeys) {
    TransformCurve curve;
    curve.keys = {{0.5f, {0, 0, 0}}, {1.5f, {2, -4, 10}}};
    EXPECT_EQ(curve.Evaluate(0), glm::vec3(0));
    EXPECT_EQ(curve.Evaluate(1), glm::vec3(1, -2, 5));
    EXPECT_EQ(curve.Evaluate(9), glm::vec3(2, -4, 10));
}

TEST(TransformCurve, SmoothPassesThroughKeysWithoutOvershootAndKeepsMoving) {
    TransformCurve curve;
    curve.interpolation = TransformCurve::Interpolation::Smooth;
    // x rises then falls (a recoil), y keeps rising (the motion goes on through the middle key).
    curve.keys = {{0, {0, 0, 0}}, {0.1f, {-10, 1, 0}}, {0.4f, {0, 4, 0}}};
    EXPECT_EQ(curve.Evaluate(0.1f), glm::vec3(-10, 1, 0));
    float previousY = 0;
    for (float t = 0; t <= 0.4f; t += 0.005f) {
        const glm::vec3 v = curve.Evaluate(t);
        EXPECT_GE(v.x, -10.f) << t;
        EXPECT_LE(v.x, 0.f) << t;
        EXPECT_GE(v.y, previousY - 1e-6f) << t;
        previousY = v.y;
    }
    // Through the middle key y keeps its speed on both sides (no stop); x turns there, so it is flat.
    const float h = 1e-4f;
    const glm::vec3 key = curve.Evaluate(0.1f);
    const glm::vec3 left = (key - curve.Evaluate(0.1f - h)) / h, right = (curve.Evaluate(0.1f + h) - key) / h;
    EXPECT_GT(left.y, 5);
    EXPECT_NEAR(left.y, right.y, 0.05f * left.y);
    EXPECT_NEAR(left.x, 0, 1);
    EXPECT_NEAR(right.x, 0, 1);
}
