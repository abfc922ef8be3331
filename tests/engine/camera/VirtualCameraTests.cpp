/*
 * Checks how a virtual camera follows and aims, read from the main camera's transform after whole
 * frames have run. A Chase fixture builds a world with a camera object carrying the brain, a
 * target and a virtual camera on a separate object. Tests set damping or offset, move the target,
 * run simulated seconds and compare the pose with an exact decay or a hand-worked position.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
struct Chase {
    // Must stay the first member: the references below are initialised in declaration order from
    // objects this world creates.
    World world;
    GameObject& cameraObject = world.CreateGameObject("Main Camera");
    CameraBrain& brain = cameraObject.AddComponent<CameraBrain>();
    GameObject& target = world.CreateGameObject("target");
    VirtualCamera& vcam = world.CreateGameObject("vcam").AddComponent<VirtualCamera>();
    Chase() { vcam.follow = &target.transform(); }
    void Run(float seconds, float fps) {
        // Rounding to the nearest frame stops a product just under a whole number from losing one;
        // 0.1 s at 144 fps is 14.4, so 14 frames run.
        const int frames = int(std::lround(seconds * fps));
        for (int i = 0; i < frames; ++i) world.RunFrame(1 / fps);
    }
};
class Damping : public ::testing::TestWithParam<float> {};
}  // namespace

// The gap left after `damping` seconds is the same at every frame rate.
TEST_P(Damping, PositionGapShrinksToFivePercentInTheDampingTimeAtAnyFrameRate) {
    Chase s;
    s.vcam.positionDamping = 0.5f;
    // Lets the camera settle before the target jumps, so the gap starts at the full 10 units.
    s.Run(0.1f, GetParam());
    s.target.transform().SetPosition({10, 0, 0});
    s.Run(0.5f, GetParam());
    const float gap = 10 - s.cameraObject.transform().position().x;
    // exp(-3) is about 0.0498, so roughly 0.5 of the 10 units is left after 0.5 s.
    EXPECT_NEAR(gap, 10 * std::exp(-3.f), 2e-3f);
    s.Run(5.f, GetParam());
    EXPECT_NEAR(s.cameraObject.transform().position().x, 10, 1e-4f);
    EXPECT_NEAR(s.vcam.transform().position().x, 10, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Damping, ::testing::Values(30.f, 60.f, 144.f));

TEST(VirtualCamera, RotationDampingTurnsTowardsTheLookAtTarget) {
    Chase s;
    // Without a follow target the camera stays in place, so only its rotation changes.
    s.vcam.follow.Reset();
    auto& look = s.world.CreateGameObject("look");
    look.transform().SetPosition({0, 0, 10});
    s.vcam.lookAt = &look.transform();
    s.vcam.rotationDamping = 1;
    s.Run(0.1f, 60);
    EXPECT_NEAR(glm::dot(s.cameraObject.transform().forward(), glm::vec3(0, 0, 1)), 1, 1e-5);

    look.transform().SetPosition({10, 0, 0});  // a 90 degree turn to the right
    s.Run(1, 60);
    const glm::vec3 f = s.cameraObject.transform().forward();
    // The x of a unit forward vector is the cosine of its angle to +X. The clamp keeps rounding
    // from pushing it past 1, where acos gives NaN. About 4.5 degrees should remain.
    const float remaining = glm::degrees(std::acos(glm::clamp(f.x, -1.f, 1.f)));
    EXPECT_NEAR(remaining, 90 * std::exp(-3.f), 0.5f);
    s.Run(6, 60);
    EXPECT_NEAR(s.cameraObject.transform().forward().x, 1, 1e-4);
}

TEST(VirtualCamera, FollowOffsetTurnsWithTheTargetUnlessInWorldSpace) {
    for (bool worldSpace : {false, true}) {
        Chase s;
        s.vcam.followOffset = {0, 2, -5};
        s.vcam.followOffsetInWorldSpace = worldSpace;
        s.target.transform().SetPosition({1, 0, 1});
        s.target.transform().SetEulerAngles({0, 90, 0});  // target faces +X
        s.Run(0.05f, 60);
        // With the target turned 90 degrees, 5 units behind it means -5 on X: (1-5, 0+2, 1). In
        // world space the offset is simply added: (1, 0+2, 1-5).
        const glm::vec3 expected = worldSpace ? glm::vec3(1, 2, -4) : glm::vec3(-4, 2, 1);
        const glm::vec3 p = s.cameraObject.transform().position();
        EXPECT_NEAR(glm::distance(p, expected), 0, 1e-4) << "world space " << worldSpace;
    }
}
