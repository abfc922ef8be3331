/*
 * Poses a shoulder, elbow and wrist chain with two-bone inverse kinematics and checks the result
 * in world space. Most tests build a fresh arm, apply the solver to its three transforms and
 * measure where the wrist and elbow landed; one compares the solver's predicted solution with the
 * applied pose. The last test runs the same chain through the LimbIK component, which acts during
 * the world's frame.
 */
#include "engine/anim/TwoBoneIKSolver.h"

#include <gtest/gtest.h>

#include "engine/anim/LimbIK.h"
#include "engine/core/World.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {
// An arm of bones 1.0 and 0.8 along +Y, slightly bent at the elbow towards +Z.
struct Arm {
    // Must come first: the transforms below are references into objects this world creates, each
    // parented to the one before.
    World world;
    Transform& root = world.CreateGameObject("shoulder").transform();
    Transform& mid = world.CreateGameObject("elbow", &root).transform();
    Transform& tip = world.CreateGameObject("wrist", &mid).transform();
    Arm() {
        root.SetPosition({0, 1, 0});
        mid.SetLocalPosition({0, 1, 0});
        // Swings the wrist towards -Z, which leaves the elbow on the +Z side of the
        // shoulder-to-wrist line and gives the arm a bend plane.
        mid.SetLocalEulerAngles({-20, 0, 0});
        tip.SetLocalPosition({0, 0.8f, 0});
    }
    float upper() const { return glm::distance(root.position(), mid.position()); }
    float lower() const { return glm::distance(mid.position(), tip.position()); }
};

// Distance of the elbow from the shoulder-to-target line, signed along `side`.
float ElbowSide(const Arm& arm, const glm::vec3& target, const glm::vec3& side) {
    // Removing the part of the elbow offset that runs along the line leaves the perpendicular
    // part. The target must not coincide with the shoulder, and `side` must be a unit vector for
    // the result to be a distance.
    const glm::vec3 u = glm::normalize(target - arm.root.position());
    const glm::vec3 m = arm.mid.position() - arm.root.position();
    return glm::dot(m - u * glm::dot(m, u), side);
}

class ReachableTargets : public ::testing::TestWithParam<glm::vec3> {};
}  // namespace

TEST_P(ReachableTargets, TipReachesTheTargetAndBonesKeepTheirLength) {
    Arm arm;
    ASSERT_TRUE(ApplyTwoBoneIK(arm.root, arm.mid, arm.tip, GetParam()));
    EXPECT_NEAR(glm::distance(arm.tip.position(), GetParam()), 0, 1e-4);
    EXPECT_NEAR(arm.upper(), 1, 1e-5);
    EXPECT_NEAR(arm.lower(), 0.8f, 1e-5);
}

// Bones of 1 and 0.8 reach from 0.2 to 1.8 from the shoulder at (0, 1, 0); these targets lie
// between about 0.32 and 1.7 away.
INSTANTIATE_TEST_SUITE_P(Targets, ReachableTargets,
                         ::testing::Values(glm::vec3(1, 1.5f, 0.5f), glm::vec3(0, 2.7f, 0), glm::vec3(-0.6f, 0.4f, 0.3f),
                                           glm::vec3(0.5f, 1, -1), glm::vec3(0, 1.3f, 0.1f)));

TEST(TwoBoneIK, UnreachableTargetsStretchOrFoldTheArmOnTheLineToThem) {
    Arm arm;
    const glm::vec3 far{5, 1, 0};
    // Solved from the bent pose before ApplyTwoBoneIK moves the transforms, so the predicted tip
    // can be compared with the applied one.
    const TwoBoneIKSolution s = SolveTwoBoneIK({arm.root.position(), arm.mid.position(), arm.tip.position(),
                                                arm.root.rotation(), arm.mid.rotation()},
                                               far);
    EXPECT_FALSE(s.reachable);
    ApplyTwoBoneIK(arm.root, arm.mid, arm.tip, far);
    EXPECT_NEAR(glm::distance(arm.tip.position(), glm::vec3(0, 1, 0) + glm::vec3(1.8f, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(arm.mid.position(), glm::vec3(1, 1, 0)), 0, 1e-3);
    EXPECT_NEAR(glm::distance(s.tipPosition, arm.tip.position()), 0, 1e-4);

    // Nearer than the bones can fold: the tip stops at |1 − 0.8| from the shoulder, towards the target.
    Arm folded;
    ApplyTwoBoneIK(folded.root, folded.mid, folded.tip, {0, 1.05f, 0});
    EXPECT_NEAR(glm::distance(folded.tip.position(), glm::vec3(0, 1.2f, 0)), 0, 1e-3);
}

TEST(TwoBoneIK, ElbowBendsTowardsThePole) {
    const glm::vec3 target{1.2f, 1.5f, 0};
    for (float side : {1.f, -1.f}) {
        Arm arm;
        // The arm's own bend is towards +Z, so with side = -1 the pole has to override it.
        const glm::vec3 pole{0.5f, 1.5f, 3 * side};
        ApplyTwoBoneIK(arm.root, arm.mid, arm.tip, target, pole);
        EXPECT_NEAR(glm::distance(arm.tip.position(), target), 0, 1e-4);
        // With the target 1.3 away, the triangle of sides 1, 0.8 and 1.3 puts the elbow about 0.61
        // off the line, well above the threshold.
        EXPECT_GT(ElbowSide(arm, target, {0, 0, side}), 0.2f) << "side " << side;
        // The elbow lies in the plane of shoulder, target and pole.
        const glm::vec3 normal = glm::normalize(glm::cross(target - arm.root.position(), pole - arm.root.position()));
        EXPECT_NEAR(glm::dot(arm.mid.position() - arm.root.position(), normal), 0, 1e-4);
    }
    // A straight arm has no bend plane of its own: the pole picks it.
    Arm straight;
    straight.mid.SetLocalEulerAngles({0, 0, 0});
    // The target lies on the arm's own line too, so neither the pose nor the target offers a
    // second direction; the pole at -X does.
    ApplyTwoBoneIK(straight.root, straight.mid, straight.tip, {0, 2.5f, 0}, glm::vec3(-3, 2, 0));
    EXPECT_NEAR(glm::distance(straight.tip.position(), glm::vec3(0, 2.5f, 0)), 0, 1e-4);
    EXPECT_GT(ElbowSide(straight, {0, 2.5f, 0}, {-1, 0, 0}), 0.2f);
}

TEST(TwoBoneIK, WeightBlendsFromThePose) {
    const glm::vec3 target{1, 1.5f, 0.5f};
    Arm still, half, full;
    const glm::vec3 start = still.tip.position();
    ApplyTwoBoneIK(still.root, still.mid, still.tip, target, std::nullopt, 0);
    EXPECT_NEAR(glm::distance(still.tip.position(), start), 0, 1e-6);
    ApplyTwoBoneIK(half.root, half.mid, half.tip, target, std::nullopt, 0.5f);
    const float gap = glm::distance(half.tip.position(), target);
    // Half weight must land clearly between the two ends, at least 0.05 from both the target and
    // the starting pose's distance to it.
    EXPECT_GT(gap, 0.05f);
    EXPECT_LT(gap, glm::distance(start, target) - 0.05f);
    // Blending must turn the bones, not shorten them.
    EXPECT_NEAR(half.upper(), 1, 1e-5);
}

TEST(LimbIK, ReachesTheTargetAfterLateUpdateAndReportsABrokenChainOnce) {
    Arm arm;
    auto& goal = arm.world.CreateGameObject("goal").transform();
    goal.SetPosition({0.8f, 1.6f, 0.4f});
    auto& ik = arm.root.gameObject().AddComponent<LimbIK>();
    ik.root = &arm.root;
    ik.mid = &arm.mid;
    ik.tip = &arm.tip;
    ik.target = &goal;
    arm.world.RunFrame(1.f / 60);
    EXPECT_NEAR(glm::distance(arm.tip.position(), goal.position()), 0, 1e-4);
    // Moving the goal between frames shows that the component solves again each frame instead of
    // keeping its first answer.
    goal.SetPosition({-0.5f, 2, 0.5f});
    arm.world.RunFrame(1.f / 60);
    EXPECT_NEAR(glm::distance(arm.tip.position(), goal.position()), 0, 1e-4);

    // Created after the working frames, so the count covers just the two broken ones; an error
    // logged every frame would give 2.
    testsupport::LogCapture logs;
    ik.mid = &goal;  // not below the root
    arm.world.RunFrame(1.f / 60);
    arm.world.RunFrame(1.f / 60);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "LimbIK on 'shoulder'"));
}
