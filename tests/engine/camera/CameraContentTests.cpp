/*
 * Loads a scene from JSON and checks that the authored camera components arrive with their values
 * and work together. The types are registered first, then the scene file is written, loaded and
 * run for two frames. The checks then cover plain fields, enums, a colour and an object reference,
 * as well as the pose the brain gives the camera.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTypes.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"
#include "tests/support/ContentRoot.h"

using namespace engine;

TEST(CameraContent, SceneRigDrivesTheCameraWithTheAuthoredLensAndOffsets) {
    // The scene names its components by type string, so they must be registered before it is
    // loaded.
    RegisterCameraTypes(TypeRegistry::Global());
    testsupport::ContentRoot content;
    // The camera authors a field of view of 40 and the virtual camera's lens 35, so the result
    // shows which one was applied. "@Target" refers to another object of the scene by name.
    content.Write("scenes/rig.json", R"({"roots": [
        {"name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "fieldOfView": 40, "depth": 2, "clearFlags": "SolidColor",
                         "backgroundColor": "#FF000080"},
                        {"type": "CameraBrain", "defaultBlend": {"style": "Cut"}},
                        {"type": "ImpulseListener", "gain": 0.5}]},
        {"name": "Target", "transform": {"position": [5, 0, 0]}},
        {"name": "Chase", "components": [{"type": "VirtualCamera", "priority": 20, "follow": "@Target",
                                          "followOffset": [0, 2, -6], "followOffsetInWorldSpace": true,
                                          "lens": {"fieldOfView": 35, "nearClipPlane": 0.1}}]},
        {"name": "Blast", "components": [{"type": "ImpulseSource", "defaultVelocity": [0, 0, 1],
                                          "definition": {"shape": "Bump", "decayTime": 0.25, "impactRadius": 3}}]}
    ]})");
    World world;
    Assets::InstallSceneSource(world);
    ASSERT_TRUE(world.sceneManager().LoadScene("rig"));
    world.RunFrame(1.f / 64);  // the scene replaces the empty one at the end of this frame
    // First frame in which the loaded objects run, and so the one in which the brain picks Chase
    // and moves the camera.
    world.RunFrame(1.f / 64);

    Camera* camera = Camera::main(world);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->clearFlags, Camera::ClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(camera->depth, 2);
    // The last hex pair of the colour is alpha: 80 is 128, hence 128 / 255.
    EXPECT_NEAR(camera->backgroundColor.w, 128.f / 255, 1e-6f);
    // The live virtual camera's lens replaces the authored 40 degrees, and its offset places the camera.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 35);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.1f);
    // Target at (5, 0, 0) plus the world-space offset (0, 2, -6) gives (5, 2, -6).
    const glm::vec3 position = camera->transform().position();
    EXPECT_NEAR(position.x, 5, 1e-5f);
    EXPECT_NEAR(position.y, 2, 1e-5f);
    EXPECT_NEAR(position.z, -6, 1e-5f);
    auto* brain = camera->gameObject().GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->activeVirtualCamera(), world.Find("Chase")->GetComponent<VirtualCamera>());

    auto* source = world.Find("Blast")->GetComponent<ImpulseSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->definition.shape, ImpulseDefinition::Shape::Bump);
    EXPECT_FLOAT_EQ(source->definition.decayTime, 0.25f);
    EXPECT_FLOAT_EQ(camera->gameObject().GetComponent<ImpulseListener>()->gain, 0.5f);
}
