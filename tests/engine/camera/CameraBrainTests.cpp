/*
 * Runs a real camera with a brain and several virtual cameras through world frames, and checks
 * which one is live and what pose results. Tests change priorities, enabled state or targets
 * between frames, and the brain reacts on the next one. The frame in which a timed blend starts
 * still shows the old pose at weight 0, so elapsed blend time is counted from the frame after it.
 */
#include "engine/camera/CameraBrain.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Frames of 1/64 s keep every elapsed time exact in binary, so blend weights can be compared exactly.
constexpr float kFrame = 1.f / 64;

// world comes first because the references below are created from it during initialisation. The
// world owns the objects, and the rig only refers to them.
struct Rig {
    World world;
    GameObject& cameraObject = world.CreateGameObject("Main Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    CameraBrain& brain = cameraObject.AddComponent<CameraBrain>();

    // Creation also enables the camera, so among equal priorities the one added last wins until
    // something is enabled again.
    VirtualCamera& AddVirtual(const char* name, glm::vec3 position, int priority, float fov = 60) {
        auto& vcam = world.CreateGameObject(name).AddComponent<VirtualCamera>();
        vcam.transform().SetPosition(position);
        vcam.priority = priority;
        vcam.lens.fieldOfView = fov;
        return vcam;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    }
    glm::vec3 position() const { return cameraObject.transform().position(); }
};

}  // namespace

TEST(CameraBrain, HighestPriorityIsLiveAndTheLatestEnabledWinsATie) {
    Rig rig;
    // With a cut the new pose is reached in the switch frame itself, so position and live camera
    // can be checked together.
    rig.brain.defaultBlend.style = CameraBlend::Style::Cut;
    auto& a = rig.AddVirtual("A", {0, 0, 0}, 10);
    auto& b = rig.AddVirtual("B", {10, 0, 0}, 5);
    rig.Frames(1);
    EXPECT_EQ(rig.brain.activeVirtualCamera(), &a);
    EXPECT_EQ(rig.position(), glm::vec3(0, 0, 0));

    b.priority = 20;
    rig.Frames(1);
    EXPECT_EQ(rig.brain.activeVirtualCamera(), &b);
    EXPECT_EQ(rig.position(), glm::vec3(10, 0, 0));

    // Equal priorities: the one enabled last is live.
    b.priority = 10;
    // B was created later and would win the tie. Toggling A makes it the latest enabled, and
    // Prioritize then gives B the same standing without a toggle.
    a.SetEnabled(false);
    a.SetEnabled(true);
    rig.Frames(1);
    EXPECT_EQ(rig.brain.activeVirtualCamera(), &a);
    b.Prioritize();
    rig.Frames(1);
    EXPECT_EQ(rig.brain.activeVirtualCamera(), &b);

    // Switching the live one off hands over to the next best; switching all off leaves the pose.
    b.gameObject().SetActive(false);
    rig.Frames(1);
    EXPECT_EQ(rig.brain.activeVirtualCamera(), &a);
    a.SetEnabled(false);
    rig.Frames(1);
    EXPECT_EQ(rig.brain.activeVirtualCamera(), nullptr);
    EXPECT_EQ(rig.position(), glm::vec3(0, 0, 0));
}

namespace {
struct BlendCase {
    CameraBlend::Style style;
    float atQuarter;  // weight of the incoming camera a quarter of the way through
    float atHalf;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const BlendCase& c, std::ostream* os) { *os << "style " << int(c.style); }
class CameraBrainBlend : public ::testing::TestWithParam<BlendCase> {};
}  // namespace

TEST_P(CameraBrainBlend, WeightAtAQuarterAndAtHalfTime) {
    Rig rig;
    rig.brain.defaultBlend = {GetParam().style, 1.f};
    rig.AddVirtual("A", {0, 0, 0}, 10, 40);
    auto& b = rig.AddVirtual("B", {8, 0, 0}, 5, 80);
    b.transform().SetEulerAngles({0, 90, 0});
    // A must be live before B's priority is raised, because the first live camera cuts in and no
    // blend would run.
    rig.Frames(2);
    b.priority = 20;
    rig.Frames(1);  // the switch frame still shows A
    EXPECT_EQ(rig.position().x, GetParam().style == CameraBlend::Style::Cut ? 8.f : 0.f);

    // 16 frames of 1/64 s are a quarter of the 1 s blend. B sits at x = 8, so the position is 8
    // times the weight: 2 for Linear and 1.25 for EaseInOut.
    rig.Frames(16);
    EXPECT_FLOAT_EQ(rig.position().x, 8 * GetParam().atQuarter);
    rig.Frames(16);
    EXPECT_FLOAT_EQ(rig.position().x, 8 * GetParam().atHalf);
    // At half time the field of view is 40 + 40 * 0.5 = 60 and the yaw 45 degrees. For Cut both
    // already have B's values.
    EXPECT_FLOAT_EQ(rig.camera.fieldOfView, 40 + 40 * GetParam().atHalf);
    EXPECT_NEAR(rig.cameraObject.transform().eulerAngles().y, 90 * GetParam().atHalf, 1e-3);
    EXPECT_EQ(rig.brain.isBlending(), GetParam().style != CameraBlend::Style::Cut);

    // Together with the 32 frames above this makes 64, exactly the blend's length, so the end pose
    // must be reached without a remainder.
    rig.Frames(32);
    EXPECT_FALSE(rig.brain.isBlending());
    EXPECT_EQ(rig.position(), glm::vec3(8, 0, 0));
    EXPECT_FLOAT_EQ(rig.camera.fieldOfView, 80);
}

// The eased weight equals 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625. Half time
// can't tell it from Linear, which is why a quarter is checked too.
INSTANTIATE_TEST_SUITE_P(Styles, CameraBrainBlend,
                         ::testing::Values(BlendCase{CameraBlend::Style::Cut, 1, 1},
                                           BlendCase{CameraBlend::Style::EaseInOut, 0.15625f, 0.5f},
                                           BlendCase{CameraBlend::Style::Linear, 0.25f, 0.5f}));

TEST(CameraBrain, BlendTracksAMovingOutgoingCameraAndAnInterruptionDoesNotJump) {
    Rig rig;
    rig.brain.defaultBlend = {CameraBlend::Style::Linear, 1.f};
    auto& target = rig.world.CreateGameObject("target");
    auto& a = rig.AddVirtual("A", {0, 0, 0}, 10);
    a.follow = &target.transform();
    auto& b = rig.AddVirtual("B", {0, 0, 8}, 5);
    rig.Frames(1);
    b.priority = 20;
    rig.Frames(1);
    // The outgoing camera keeps following its target while the blend runs.
    target.transform().SetPosition({4, 0, 0});
    // At weight 0.5 the pose lies midway between A, now at (4, 0, 0), and B at (0, 0, 8). Had A
    // been frozen when the blend began, x would be 0.
    rig.Frames(32);
    EXPECT_FLOAT_EQ(rig.position().x, 2);
    EXPECT_FLOAT_EQ(rig.position().z, 4);

    // Back to A halfway: the new blend starts from the pose on screen.
    const glm::vec3 before = rig.position();
    // Dropping B below A's 10 reverses the switch in mid-blend. The new blend's first frame has
    // weight 0 and must repeat the pose on screen exactly, not jump to B's own position.
    b.priority = 0;
    rig.Frames(1);
    EXPECT_EQ(rig.position(), before);
    rig.Frames(64);
    EXPECT_EQ(rig.position(), glm::vec3(4, 0, 0));
}

TEST(CameraBrain, DestroyedLiveCameraHandsOverWithoutAJump) {
    Rig rig;
    rig.brain.defaultBlend = {CameraBlend::Style::Linear, 1.f};
    rig.AddVirtual("A", {0, 0, 0}, 5);
    auto& b = rig.AddVirtual("B", {6, 0, 0}, 10);
    rig.Frames(1);
    VirtualCamera* incoming = nullptr;
    int activations = 0;
    // Subscribed after the first frame, so B's own activation isn't counted and the single event
    // is the handover to A.
    rig.brain.cameraActivated.Add(&rig, [&incoming, &activations](VirtualCamera* in, VirtualCamera*) {
        incoming = in;
        ++activations;
    });
    Destroy(b.gameObject());
    rig.Frames(1);  // destroyed at the end of this frame
    // A takes over here at weight 0. B no longer exists, so the blend has to start from the last
    // pose shown and not from B's transform.
    rig.Frames(1);
    EXPECT_EQ(rig.position(), glm::vec3(6, 0, 0));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(incoming, rig.brain.activeVirtualCamera());
    // Half of the 1 s blend from x = 6 to x = 0 gives 3.
    rig.Frames(32);
    EXPECT_FLOAT_EQ(rig.position().x, 3);
}

TEST(CameraBrain, IgnoreTimeScaleBlendsWhileTheGameIsPaused) {
    for (bool unscaled : {false, true}) {
        Rig rig;
        rig.brain.ignoreTimeScale = unscaled;
        rig.brain.defaultBlend = {CameraBlend::Style::Linear, 1.f};
        rig.AddVirtual("A", {0, 0, 0}, 10);
        auto& b = rig.AddVirtual("B", {4, 0, 0}, 5);
        rig.Frames(1);
        rig.world.time.SetTimeScale(0);
        b.priority = 20;
        // The first frame makes the switch and the other 32 cover half a second, so unscaled time
        // gives 4 * 0.5 = 2. With scaled time no blend time passes and the pose stays at A.
        rig.Frames(33);
        EXPECT_FLOAT_EQ(rig.position().x, unscaled ? 2.f : 0.f) << "unscaled " << unscaled;
    }
}

TEST(CameraBrain, FirstLiveCameraCutsInAndCustomBlendOverridesTheDefault) {
    Rig rig;
    rig.cameraObject.transform().SetPosition({-50, 0, 0});
    auto& a = rig.AddVirtual("A", {0, 0, 0}, 10);
    // The default blend is left in place, yet the camera goes from x = -50 to A in one frame,
    // because there is no earlier live camera to blend from.
    rig.Frames(1);
    EXPECT_EQ(rig.position(), a.transform().position());

    auto& b = rig.AddVirtual("B", {10, 0, 0}, 20);
    // The incoming camera's own blend wins over the brain's default. As a cut leaves nothing
    // blending out, A stops being live in the same frame.
    b.customBlendIn = true;
    b.blendIn = {CameraBlend::Style::Cut, 0};
    rig.Frames(1);
    EXPECT_EQ(rig.position(), glm::vec3(10, 0, 0));
    EXPECT_TRUE(rig.brain.IsLive(b));
    EXPECT_FALSE(rig.brain.IsLive(a));
}
