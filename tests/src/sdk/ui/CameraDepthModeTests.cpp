/*
 * Checks that a camera's depth mode is the union of what the components aimed at it ask for. A
 * component without a target uses the camera on its own object, and disabling one leaves its
 * setting in place.
 */
#include "src/sdk/ui/CameraDepthMode.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace Quillora;

TEST(CameraDepthMode, SetsItsOwnCameraOrTheTargetAndTheSettingOutlivesTheComponent) {
    engine::World world;
    auto& mainGo = world.CreateGameObject("Main");
    auto& mainCamera = mainGo.AddComponent<engine::Camera>();
    auto& otherCamera = world.CreateGameObject("Other").AddComponent<engine::Camera>();

    auto& own = mainGo.AddComponent<CameraDepthMode>();
    own.depthTextureMode = DepthTextureMode::Depth;
    auto& targeted = world.CreateGameObject("Effects").AddComponent<CameraDepthMode>();
    targeted.targetCamera = &mainCamera;
    targeted.depthTextureMode = DepthTextureMode::MotionVectors;
    world.RunFrame(1.f / 60);

    EXPECT_EQ(own.appliedCamera(), &mainCamera);
    EXPECT_EQ(targeted.appliedCamera(), &mainCamera);
    EXPECT_EQ(static_cast<int>(CameraDepthMode::ModeFor(world, mainCamera)),
              static_cast<int>(DepthTextureMode::Depth) | static_cast<int>(DepthTextureMode::MotionVectors));
    EXPECT_EQ(CameraDepthMode::ModeFor(world, otherCamera), DepthTextureMode::None);

    // Depth and MotionVectors are separate bits that combine to 5, so 5 after disabling means
    // neither was lost.
    targeted.SetEnabled(false);
    EXPECT_EQ(static_cast<int>(CameraDepthMode::ModeFor(world, mainCamera)), 5) << "a camera setting stays";

    // The target changes while the component is disabled; enabling it moves its bit, so the main
    // camera drops from 5 to Depth alone.
    targeted.targetCamera = &otherCamera;
    targeted.SetEnabled(true);  // re-enabled: applied again, now to the other camera
    EXPECT_EQ(CameraDepthMode::ModeFor(world, otherCamera), DepthTextureMode::MotionVectors);
    EXPECT_EQ(CameraDepthMode::ModeFor(world, mainCamera), DepthTextureMode::Depth);
}
