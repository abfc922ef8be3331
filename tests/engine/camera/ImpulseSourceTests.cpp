/*
 * Checks camera shake from the formula up to the moving camera. Sources generate impulses during
 * Update, and the listener on the camera adds their sum to the pose later in the same frame. Shape
 * and attenuation are tested directly on the definition, while the other tests read the camera's
 * position after whole frames. In all of them the shake must end without a trace, leaving the
 * camera where the brain or gameplay put it.
 */
#include "engine/camera/ImpulseSource.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.f / 64;

// Runs an action in Update, as gameplay code generating an impulse would.
struct Trigger : Component {
    std::function<void()> action;
    void Update() override {
        // The exchange empties action before the call, so each action runs once and not again on
        // later frames.
        if (action) std::exchange(action, nullptr)();
    }
};

// Members are built in order: the world with its seed, then the objects inside it. There is no
// virtual camera by default, so the camera keeps its own transform unless a test adds one.
struct Shaken {
    explicit Shaken(std::uint64_t seed = 0x5EED) : world(nullptr, seed) {}
    World world;
    GameObject& cameraObject = world.CreateGameObject("Main Camera");
    CameraBrain& brain = cameraObject.AddComponent<CameraBrain>();
    ImpulseListener& listener = cameraObject.AddComponent<ImpulseListener>();
    ImpulseSource& source = world.CreateGameObject("gun").AddComponent<ImpulseSource>();
    Trigger& trigger = source.gameObject().AddComponent<Trigger>();
    glm::vec3 position() const { return cameraObject.transform().position(); }
    /// A frame in whose Update the action runs.
    void FrameWith(std::function<void()> action) {
        trigger.action = std::move(action);
        world.RunFrame(kFrame);
    }
};
}  // namespace

TEST(ImpulseSource, RecoilKicksAtFullAmplitudeAndDecaysToExactlyZero) {
    Shaken s;
    auto& vcam = s.world.CreateGameObject("vcam").AddComponent<VirtualCamera>();
    vcam.transform().SetPosition({1, 2, 3});
    s.world.RunFrame(kFrame);
    // Taken after one frame, once the brain has moved the camera to the virtual camera.
    const glm::vec3 rest = s.position();
    s.source.definition = {ImpulseDefinition::Shape::Recoil, 0.5f, 10, 0.25f};
    // Velocity -2 times amplitude 0.5 gives the kick of -1. It shows in full in the frame that
    // generates it, since Recoil starts at its peak.
    s.FrameWith([&] { s.source.GenerateImpulse(glm::vec3(0, 0, -2)); });
    EXPECT_EQ(s.position() - rest, glm::vec3(0, 0, -1));
    EXPECT_EQ(s.world.GetSystem<ImpulseSystem>().activeCount(), 1u);

    // 15 frames are about 0.234 s, just short of the 0.25 s decay time. The 16th reaches it, and
    // from there the offset is exactly zero and the impulse is removed.
    for (int i = 0; i < 15; ++i) s.world.RunFrame(kFrame);
    EXPECT_GT(glm::length(s.position() - rest), 0);
    s.world.RunFrame(kFrame);  // 0.25 s after the kick
    EXPECT_EQ(s.position(), rest);
    EXPECT_EQ(s.listener.lastOffset(), glm::vec3(0));
    EXPECT_EQ(s.world.GetSystem<ImpulseSystem>().activeCount(), 0u);
}

namespace {
class ImpulseShapes : public ::testing::TestWithParam<ImpulseDefinition::Shape> {};
}

TEST_P(ImpulseShapes, StayWithinTheAmplitudeAndEndAtZero) {
    ImpulseDefinition d;
    d.shape = GetParam();
    d.amplitude = 2;
    d.frequency = 5;
    d.decayTime = 1;
    const glm::vec3 velocity{0, -3, 0}, rates{0.7f, 1.3f, 1.6f};
    // Amplitude 2 times speed 3 is 6, widened by the share that rattle may add and a little room
    // for rounding.
    const float bound = d.amplitude * 3 * (1 + d.rattle) + 1e-4f;
    float peak = 0;
    for (float t = 0; t < 1; t += 1.f / 256) {
        const float m = glm::length(d.Displacement(t, velocity, rates));
        EXPECT_LE(m, bound) << "t " << t;
        // At a frequency of 5 one period lasts 0.2 s. The peak within it must exceed 60 % of 6,
        // that is 3.6.
        if (t < 0.2f) peak = std::max(peak, m);
    }
    // Each shape reaches close to its amplitude within the first period.
    EXPECT_GT(peak, d.amplitude * 3 * 0.6f);
    // The decay time itself already counts as over, so t = 1 must give an exact zero, not a small
    // remainder.
    for (float t : {1.f, 1.001f, 30.f}) EXPECT_EQ(d.Displacement(t, velocity, rates), glm::vec3(0));
    // Bump swells from rest, while the other shapes begin at full displacement.
    if (GetParam() == ImpulseDefinition::Shape::Bump) {
        EXPECT_EQ(d.Displacement(0, velocity, rates), glm::vec3(0));
    } else {
        EXPECT_EQ(d.Displacement(0, velocity, rates), velocity * d.amplitude);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ImpulseShapes,
                         ::testing::Values(ImpulseDefinition::Shape::Bump, ImpulseDefinition::Shape::Recoil,
                                           ImpulseDefinition::Shape::Explosion));

TEST(ImpulseSource, DistanceAttenuatesTheShake) {
    ImpulseDefinition d;
    d.impactRadius = 10;
    d.dissipationDistance = 20;
    // Full strength up to the radius of 10, then a linear fall over the next 20. At 20 half of
    // that is used up, giving 0.5, and from 30 on nothing is left.
    const std::pair<float, float> cases[] = {{0, 1}, {10, 1}, {20, 0.5f}, {30, 0}, {100, 0}};
    for (auto [distance, strength] : cases) EXPECT_FLOAT_EQ(d.Attenuation(distance), strength) << distance;

    Shaken s;
    s.world.RunFrame(kFrame);
    s.source.definition = d;
    s.FrameWith([&] { s.source.GenerateImpulseAt({0, 0, 50}, {1, 1, 1}); });
    EXPECT_EQ(s.position(), glm::vec3(0));
    // The camera is at the origin, 20 from the impact, so a velocity of 1 arrives as 0.5. The
    // impulse at distance 50 adds nothing to it.
    s.FrameWith([&] { s.source.GenerateImpulseAt({0, 0, 20}, {1, 1, 1}); });
    EXPECT_FLOAT_EQ(s.position().x, 0.5f);
}

TEST(ImpulseSource, ExplosionRattleFollowsTheWorldSeed) {
    auto shakeAt = [](std::uint64_t seed) {
        Shaken s(seed);
        s.source.definition.shape = ImpulseDefinition::Shape::Explosion;
        s.world.RunFrame(kFrame);
        s.FrameWith([&] { s.source.GenerateImpulse(glm::vec3(0, -1, 0)); });
        // At time 0 an explosion's displacement is velocity times amplitude for any seed. The
        // rattle can only tell seeds apart once some time has passed.
        for (int i = 0; i < 5; ++i) s.world.RunFrame(kFrame);
        return s.position();
    };
    EXPECT_EQ(shakeAt(7), shakeAt(7));
    EXPECT_NE(shakeAt(7), shakeAt(8));
}

TEST(ImpulseSource, ShakeWithoutVirtualCamerasReturnsToThePoseAndKeepsOtherMoves) {
    Shaken s;
    s.cameraObject.transform().SetPosition({5, 5, 5});
    s.world.RunFrame(kFrame);
    // 0.125 s are 8 frames. One runs before the camera is moved and 8 after, so the shake is over
    // when the pose is checked.
    s.source.definition.decayTime = 0.125f;
    s.FrameWith([&] { s.source.GenerateImpulse(1.f); });
    // The scalar overload applies the source's default velocity, which here pushes the camera down
    // by 1.
    EXPECT_EQ(s.position(), glm::vec3(5, 4, 5));
    s.world.RunFrame(kFrame);
    // Gameplay moves the camera during the shake: the move is kept, the shake is taken off it.
    s.cameraObject.transform().SetPosition({0, 0, 0});
    for (int i = 0; i < 8; ++i) s.world.RunFrame(kFrame);
    EXPECT_EQ(s.position(), glm::vec3(0, 0, 0));
}

TEST(ImpulseSource, ScaledShakeHoldsDuringAPauseAndUnscaledShakeRunsOn) {
    for (bool unscaled : {false, true}) {
        Shaken s;
        s.world.RunFrame(kFrame);
        s.source.ignoreTimeScale = unscaled;
        s.source.definition.decayTime = 0.25f;
        s.world.time.SetTimeScale(0);
        s.source.GenerateImpulse(1.f);
        // 32 frames are 0.5 s, twice the decay time. The unscaled shake is over by then, while the
        // scaled one gets no elapsed time and still holds its offset. The check therefore expects
        // the camera back at the origin only in the unscaled case.
        for (int i = 0; i < 32; ++i) s.world.RunFrame(kFrame);
        EXPECT_EQ(s.position() == glm::vec3(0), unscaled) << "unscaled " << unscaled;
    }
}
