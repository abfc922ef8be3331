/*
 * Checks how the world's frame loop turns frame time into fixed steps, scaled time and system
 * hooks. Tests pass a frame length to RunFrame or advance a manual clock, then read counters kept
 * by small components and systems. Time settings are written to the world before the frames they
 * should affect, and the results are read from the same time object or from the counters.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {
struct FixedCounter : Component {
    int fixed = 0;
    float lastFixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        // During a fixed step deltaTime is expected to hold the fixed step length, not the length
        // of the frame; the copy lets the test check that afterwards.
        lastFixedDelta = time().deltaTime;
    }
};

struct ScaleCase {
    float timeScale;
    int frames;
    int expectedSteps;
};
// GoogleTest finds this overload through the argument's type and uses it to print the parameter in
// place of its raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "scale " << c.timeScale; }
class FixedSteps : public ::testing::TestWithParam<ScaleCase> {};
}  // namespace

TEST_P(FixedSteps, FollowScaledTime) {
    World world;
    world.time.fixedDeltaTime = 0.02f;
    auto& c = world.CreateGameObject("c").AddComponent<FixedCounter>();
    world.RunFrame(1.f / 60.f);  // Start happens in the first frame
    // Drops whatever the warm-up frame counted, so only frames at the chosen scale are compared.
    c.fixed = 0;
    world.time.SetTimeScale(GetParam().timeScale);
    for (int i = 0; i < GetParam().frames; ++i) world.RunFrame(1.f / 60.f);
    // 60 frames make 1 s of real time, so scale 0.5 gives 0.5 / 0.02 = 25 steps. One step of slack
    // covers rounding and time carried over from the warm-up frame.
    EXPECT_NEAR(c.fixed, GetParam().expectedSteps, 1);
    // At scale 0 no step need have run, and lastFixedDelta would still hold its initial 0.
    if (c.fixed > 0) {
        EXPECT_FLOAT_EQ(c.lastFixedDelta, 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, FixedSteps,
                         ::testing::Values(ScaleCase{1.f, 60, 50}, ScaleCase{0.5f, 60, 25}, ScaleCase{0.1f, 60, 5},
                                           ScaleCase{0.f, 60, 0}, ScaleCase{2.f, 60, 100}));

TEST(FrameLoop, LongFramesAreCappedAndFixedStepsBounded) {
    World world;
    world.time.fixedDeltaTime = 0.01f;
    world.time.maxFixedStepsPerFrame = 5;
    auto& c = world.CreateGameObject("c").AddComponent<FixedCounter>();
    world.RunFrame(0.f);
    world.RunFrame(10.f);  // a ten-second stall
    // Ten seconds at 0.01 s would be 1000 steps; the per-frame limit holds it to 5.
    EXPECT_EQ(c.fixed, 5);
    EXPECT_FLOAT_EQ(world.time.unscaledDeltaTime, world.time.maximumDeltaTime);
    // The cap applies to the frame's delta only; the real-time total still advances by the full
    // stall.
    EXPECT_DOUBLE_EQ(world.time.realtimeSinceStartup, 10.0);
}

TEST(FrameLoop, ManualClockDrivesRealTime) {
    auto clock = std::make_unique<ManualClock>();
    // Taken before the move, because the world owns the clock afterwards and this reference is the
    // way left to advance it.
    ManualClock& manual = *clock;
    World world(std::move(clock));
    // Gives the loop a first clock reading, so the next frame measures exactly the 0.25 s advance.
    world.RunFrame();
    manual.Advance(0.25);
    world.RunFrame();
    EXPECT_FLOAT_EQ(world.time.unscaledDeltaTime, 0.25f);
    EXPECT_EQ(world.time.frameCount, 2);
}

TEST(FrameLoop, TimeScaleChangesAreAnnouncedOnce) {
    World world;
    int changes = 0;
    int owner = 0;
    world.time.onTimeScaleChanged.Add(&owner, [&changes](float) { ++changes; });
    world.time.SetTimeScale(0.2f);
    world.time.SetTimeScale(0.2f);
    world.time.SetTimeScale(-1.f);
    // The repeated 0.2 is no change and stays silent. The -1 is clamped to 0, which differs from
    // 0.2 and so counts as the second change.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(world.time.timeScale(), 0.f);
}

namespace {

struct LateSystem : WorldSystem {
    explicit LateSystem(World&) {}
    int frames = 0;
    void OnEndOfFrame() override { ++frames; }
};
// Each N makes a distinct type, and GetSystem keeps one system per type, so different numbers make
// the system list grow.
template <int N>
struct Filler : WorldSystem {
    explicit Filler(World&) {}
};
// Creates systems from inside its own hook, as a component calling GetSystem from a tween callback would.
struct SpawningSystem : WorldSystem {
    explicit SpawningSystem(World& w) : world(w) {}
    World& world;
    // The first call adds six systems while the world is walking its list; in later frames
    // GetSystem returns the existing ones.
    void OnAfterRoutines() override {
        world.GetSystem<Filler<0>>();
        world.GetSystem<Filler<1>>();
        world.GetSystem<Filler<2>>();
        world.GetSystem<Filler<3>>();
        world.GetSystem<Filler<4>>();
        world.GetSystem<LateSystem>();
    }
};

}  // namespace

TEST(FrameLoop, SystemsCreatedWhileSystemsRunJoinTheSameFrameSafely) {
    World world;
    world.GetSystem<SpawningSystem>();
    world.GetSystem<Filler<9>>();  // walked after the list has grown
    world.RunFrame(0.02f);
    world.RunFrame(0.02f);
    // Two frames means the system created in the middle of frame one still got that frame's
    // OnEndOfFrame, and that the second frame did not create it anew.
    EXPECT_EQ(world.GetSystem<LateSystem>().frames, 2);
}
