/*
 * Checks the tween system as a whole: killing, pausing and querying by target or id, scaled and
 * unscaled time, destroyed targets, pooled capacity, routines that await tweens, and the punch,
 * shake, rotation and world-space moves. Tests create objects in the fixture's world, start tweens
 * on them and step frames by hand before looking at transforms, counters or captured logs. Tweens
 * update in the order they were created, and several expected values depend on that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Default step of Frames. Being a power of two it adds up without rounding, so a 1 s tween ends on
// exactly the fourth frame.
constexpr float kFrame = 0.25f;

// Every test gets its own world, so tween counts and frame numbers start afresh. Make creates a
// new object on each call, even for a repeated name, which lets a test compare several independent
// targets. The system reference is taken from world, so world has to be declared first.
class TweenSystemTest : public ::testing::Test {
protected:
    TweenSystemTest() { tweens.defaultEase = Ease::Linear; }
    Transform& Make(const char* name = "t") { return world.CreateGameObject(name).transform(); }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.RunFrame(dt);
    }

    World world;
    TweenSystem& tweens = world.GetSystem<TweenSystem>();
};

// Size of the turn between two unit quaternions, from 0 to 180 degrees. Their dot product is the
// cosine of half the angle; the absolute value is needed because q and -q are the same rotation,
// and the clamp because rounding slightly above 1 would make acos return NaN. A 270° turn has a
// half angle of 135°, whose cosine loses its sign and reads as 45°, so the result is 90.
float AngleDegrees(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2 * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
}

// A component whose tweens reach back into it, so a callback after its death would touch freed memory.
struct Blinker : Component {
    float alpha = 1;
    int completes = 0;
};

struct Waiter : Component {
    std::vector<std::string> log;
    // Waits for each handle in turn and logs the frame in which it resumed. The handles are taken
    // by value so that they live in the coroutine's own frame across suspensions.
    Routine Run(Tween tween, Sequence seq, Tween killed) {
        co_await tween;
        log.push_back("tween@" + std::to_string(time().frameCount));
        co_await seq;
        log.push_back("sequence@" + std::to_string(time().frameCount));
        co_await killed;
        log.push_back("killed@" + std::to_string(time().frameCount));
        // A default handle refers to no tween, so this wait must end at once: the test expects
        // "stale" in the same frame as "killed".
        co_await Tween{};
        log.push_back("stale@" + std::to_string(time().frameCount));
    }
};

}  // namespace

// Kills tweens from inside the update pass that is walking over them. In frame 2 X reaches 4 and
// its OnUpdate kills everything on a: the X move itself, the Y move and the Z move nested in the
// sequence, three in all. Y and Z had their turn still to come, so they stay at 2 from frame 1.
TEST_F(TweenSystemTest, KillByTargetDuringCallbackStopsOnlyThatTarget) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    std::vector<std::string> log;
    tweens.LocalMoveX(a, 8, 1).OnUpdate([&] {
        // Kill runs before the entry is pushed, as it is part of the argument, so "a-y-kill" lands
        // in the log ahead of "killed 3".
        if (a.localPosition().x >= 4) log.push_back("killed " + std::to_string(tweens.Kill(a)));
    });
    // Later in the update list: must not run once its target's tweens were killed.
    tweens.LocalMoveY(a, 8, 1).OnUpdate([&] { log.push_back("a-y"); }).OnKill([&] {
        log.push_back("a-y-kill");
    });
    tweens.LocalMoveX(b, 8, 1);
    Sequence seq =
        tweens.CreateSequence().Append(tweens.LocalMoveZ(a, 8, 1)).Append(tweens.LocalMoveZ(b, 8, 1));
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a-y", "a-y-kill", "killed 3"}));
    EXPECT_EQ(a.localPosition(), glm::vec3(4, 2, 2));
    EXPECT_FALSE(tweens.IsTweening(a));
    EXPECT_TRUE(tweens.IsTweening(b));
    // The sequence lost its first child but still holds b's move, which plays from 1 s to 2 s and
    // needs the six frames below to end.
    EXPECT_TRUE(seq.IsActive());
    Frames(6);
    EXPECT_EQ(a.localPosition(), glm::vec3(4, 2, 2));
    EXPECT_EQ(b.localPosition(), glm::vec3(8, 0, 8));

    // A tween killing its own target's tweens from OnComplete, then starting a fresh one on it.
    int fresh = 0;
    tweens.LocalMoveX(a, 0, 0.25f).OnComplete([&] {
        // The running tween is itself on this target. The replacement is created after the kill,
        // so it is not hit by it; it runs in the next frame, and the third frame shows that it
        // completes just once.
        tweens.Kill(a);
        tweens.LocalMoveX(a, 2, 0.25f).OnComplete([&] { ++fresh; });
    });
    Frames(3);
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(a.localPosition().x, 2);
}

// Passing true to SetUpdate, or as the last argument of DelayedCall, makes a tween follow real
// frame time. At scale 0 two frames move the unscaled tween 0.5 s, to 2, and the scaled one not at
// all. At scale 0.5 two more frames give the scaled tween 0.25 s, to 1, while the other finishes.
TEST_F(TweenSystemTest, UnscaledTweensRunAtTimeScaleZeroWhileScaledOnesStop) {
    Transform& scaled = Make();
    Transform& real = Make();
    int scaledCalls = 0, realCalls = 0;
    tweens.LocalMoveX(scaled, 4, 1);
    tweens.LocalMoveX(real, 4, 1).SetUpdate(true);
    tweens.DelayedCall(0.5f, [&] { ++scaledCalls; });
    tweens.DelayedCall(
        0.5f, [&] { ++realCalls; }, true);
    Sequence seq = tweens.CreateSequence().AppendInterval(0.5f).SetUpdate(true);
    world.time.SetTimeScale(0);
    Frames(2);
    EXPECT_EQ(scaled.localPosition().x, 0);
    EXPECT_EQ(real.localPosition().x, 2);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(realCalls, 1);
    EXPECT_FALSE(seq.IsActive());
    world.time.SetTimeScale(0.5f);
    Frames(2);
    EXPECT_EQ(scaled.localPosition().x, 1);
    EXPECT_EQ(real.localPosition().x, 4);
}

// Covers the ways a tween can depend on a destroyed object: its own transform, a child's
// transform, or a target set by hand. The lambdas hold a raw pointer to the component, so OnKill
// must be skipped as well as OnComplete once the object is gone.
TEST_F(TweenSystemTest, DestroyedTargetKillsItsTweensWithoutCallbacks) {
    GameObject& go = world.CreateGameObject("panel");
    Transform& child = world.CreateGameObject("icon", &go.transform()).transform();
    auto& blinker = go.AddComponent<Blinker>();
    Blinker* raw = &blinker;
    Tween move =
        tweens.LocalMoveX(go.transform(), 4, 1).OnComplete([raw] { ++raw->completes; }).OnKill([raw] {
            ++raw->completes;
        });
    Tween punch = tweens.PunchScale(child, glm::vec3(1), 1);
    // The system sees just a getter and a setter here; SetTarget is what ties their lifetime to
    // the component they reach into.
    Tween fade = tweens.To<float>([raw] { return raw->alpha; }, [raw](float a) { raw->alpha = a; }, 0, 1)
                     .SetTarget(blinker);
    Tween call = tweens.DelayedCall(1, [raw] { ++raw->completes; }).SetTarget(blinker);
    // A transform tween may also die with a second object.
    Transform& other = Make("other");
    Tween linked = tweens.LocalMoveX(other, 4, 1).SetTarget(blinker);
    Transform& survivor = Make("survivor");
    Sequence seq = tweens.CreateSequence()
                       .Append(tweens.LocalMoveY(child, 4, 1))
                       .Join(tweens.LocalMoveY(survivor, 4, 1));
    Frames(1);
    Destroy(go);
    Frames(1);  // destroyed at the end of this frame
    // The object is gone, yet the handles still read as active: the dead targets are noticed in a
    // later tween pass, not at the moment of destruction.
    for (Tween* t : {&move, &punch, &fade, &call, &linked}) EXPECT_TRUE(t->IsActive());
    Frames(4);
    for (Tween* t : {&move, &punch, &fade, &call, &linked}) EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(seq.IsActive());
    // The destroyed child's move drops out of the sequence while its sibling plays on to the end.
    EXPECT_EQ(survivor.localPosition().y, 4);
    // Two frames of movement, then nothing: the linked tween stopped with its second object
    // although its own transform is alive. Left running it would have reached 4.
    EXPECT_EQ(other.localPosition().x, 2);
    EXPECT_EQ(tweens.ActiveTweens(), 0u);
}

// Capacity is a reservation, not a limit. Four tweens and one sequence fit silently; the fifth
// tween warns once and doubles the room to 8, and the second sequence gives the other warning.
TEST_F(TweenSystemTest, PassingTheReservedCapacityWarnsAndGrows) {
    testsupport::LogCapture logs;
    tweens.SetCapacity(4, 1);
    Transform& t = Make();
    for (int i = 0; i < 4; ++i) tweens.LocalMoveX(t, float(i), 0.25f);
    tweens.CreateSequence();
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);
    tweens.LocalMoveX(t, 9, 0.25f);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "more than 4 tweens alive at once"));
    tweens.CreateSequence();
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "more than 1 sequences"));
    EXPECT_EQ(tweens.tweenCapacity(), 8u);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 2u);
    Frames(1);
    // All five tweens write the same X in one frame, and the one created last has the final word.
    EXPECT_EQ(t.localPosition().x, 9);
    EXPECT_EQ(tweens.ActiveTweens(), 0u);
    // Finished tweens are reused: staying within the raised capacity warns no more.
    for (int round = 0; round < 3; ++round) {
        // Eight tweens fill the raised capacity exactly, and one frame finishes them. Three rounds
        // make 24 tweens, so without reuse the second round would already warn.
        for (int i = 0; i < 8; ++i) tweens.LocalMoveX(t, 1, 0.25f);
        Frames(1);
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning), 2u);
}

// A routine resumes in the frame after the one in which its tween ended. The sequence runs from
// its creation, not from the moment it is awaited: 0.5 s of delay and 1 s of interval end in frame
// 6, and the routine goes on in frame 7. The victim lasts 10 s, so within this test just the
// explicit kill can release the last real wait.
TEST_F(TweenSystemTest, RoutinesAwaitTweensAndSequences) {
    Transform& t = Make();
    auto& waiter = t.gameObject().AddComponent<Waiter>();
    Tween move = tweens.LocalMoveX(t, 4, 0.5f);
    Sequence seq = tweens.CreateSequence().AppendInterval(1).SetDelay(0.5f);
    Tween victim = tweens.LocalMoveY(t, 4, 10);
    waiter.StartRoutine(waiter.Run(move, seq, victim));
    Frames(2);  // the move completes in frame 2's tween phase
    EXPECT_TRUE(waiter.log.empty());
    Frames(1);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"tween@3"}));
    Frames(3);  // the sequence ends at 1.5 s, in frame 6
    EXPECT_EQ(waiter.log.size(), 1u);
    Frames(1);
    EXPECT_EQ(waiter.log.back(), "sequence@7");
    victim.Kill();
    Frames(1);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"tween@3", "sequence@7", "killed@8", "stale@8"}));
}

// Without vibrato and elasticity a punch is one swing out and back: from a rest scale of 1.5 it
// peaks at 2.0 at half time and passes 1.75 on either side.
TEST_F(TweenSystemTest, PunchSwingsOutAndComesBackToRest) {
    Transform& t = Make();
    t.SetLocalScale(glm::vec3(1.5f));
    tweens.PunchScale(t, glm::vec3(0.5f), 1, 0, 0);
    std::vector<float> sx;
    for (int i = 0; i < 4; ++i) {
        world.RunFrame(kFrame);
        sx.push_back(t.localScale().x);
    }
    EXPECT_NEAR(sx[0], 1.75f, 1e-5f);  // halfway up a smooth swing
    EXPECT_NEAR(sx[1], 2.0f, 1e-5f);
    EXPECT_NEAR(sx[2], 1.75f, 1e-5f);
    // Compared exactly, unlike the samples before it: ending merely near the rest value would let
    // repeated punches drift.
    EXPECT_EQ(sx[3], 1.5f);

    // With vibrato and elasticity it swings past the rest, and still ends exactly there.
    Transform& u = Make();
    u.SetLocalPosition({0, 1, 0});
    tweens.PunchPosition(u, {2, 0, 0}, 1, 4, 1);
    float lowest = 0, highest = 0;
    for (int i = 0; i < 40; ++i) {
        world.RunFrame(0.025f);
        lowest = std::min(lowest, u.localPosition().x);
        highest = std::max(highest, u.localPosition().x);
    }
    // Going below the rest X of 0 is what elasticity adds; the peak must still come close to the
    // full punch of 2.
    EXPECT_LT(lowest, -0.5f);
    EXPECT_NEAR(highest, 2, 0.05f);
    EXPECT_EQ(u.localPosition(), glm::vec3(0, 1, 0));

    Transform& r = Make();
    tweens.PunchRotation(r, {0, 0, 30}, 1, 0, 0);
    Frames(2);
    EXPECT_NEAR(r.localEulerAngles().z, 30, 1e-3f);
    Frames(2);
    EXPECT_NEAR(AngleDegrees(r.localRotation(), glm::quat(1, 0, 0, 0)), 0, 1e-3f);
}

TEST_F(TweenSystemTest, ShakeIsSeededStaysWithinStrengthAndEndsAtRest) {
    // Plays one shake in a world of its own built with the given seed, so that the path depends on
    // nothing but the seed and the settings.
    auto shakePath = [](std::uint64_t seed) {
        World w(nullptr, seed);
        auto& ts = w.GetSystem<TweenSystem>();
        Transform& t = w.CreateGameObject("t").transform();
        t.SetLocalPosition({5, 5, 0});
        ts.ShakePosition(t, 1, glm::vec3(2, 2, 0), 10, 90);
        std::vector<glm::vec3> path;
        for (int i = 0; i < 20; ++i) {
            w.RunFrame(0.05f);
            path.push_back(t.localPosition());
        }
        return path;
    };
    const auto a = shakePath(7), b = shakePath(7), c = shakePath(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    bool moved = false;
    // The last sample is left out because it is the rest position, checked on its own below. The
    // bound of 2.0001 allows for rounding on top of a strength of 2; Z has strength 0 and must not
    // move at all.
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const glm::vec3 d = a[i] - glm::vec3(5, 5, 0);
        EXPECT_LE(std::abs(d.x), 2.0001f);
        EXPECT_LE(std::abs(d.y), 2.0001f);
        EXPECT_EQ(d.z, 0);
        // Guards the bounds above, which a shake that stood still would also satisfy.
        moved |= glm::length(d) > 0.5f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(a.back(), glm::vec3(5, 5, 0));

    Transform& t = Make();
    tweens.ShakeRotation(t, 0.5f, glm::vec3(0, 0, 20));
    Frames(1);
    EXPECT_GT(AngleDegrees(t.localRotation(), glm::quat(1, 0, 0, 0)), 0.5f);
    Frames(1);
    EXPECT_NEAR(AngleDegrees(t.localRotation(), glm::quat(1, 0, 0, 0)), 0, 1e-3f);
}

TEST_F(TweenSystemTest, RotationModesTakeTheirWays) {
    // Fast: from 350° to 10° through 0°, not the long way round.
    Transform& fast = Make();
    fast.SetLocalEulerAngles({0, 350, 0});
    tweens.LocalRotate(fast, glm::vec3(0, 10, 0), 1);
    Frames(2);
    // Half of the short 20° way from 350° is 0°, the identity. The long way round would be at 180°
    // here.
    EXPECT_NEAR(AngleDegrees(fast.localRotation(), glm::quat(1, 0, 0, 0)), 0, 1e-3f);

    // FastBeyond360: two whole turns are a quarter turn... every eighth of the time.
    Transform& spin = Make();
    tweens.LocalRotate(spin, glm::vec3(0, 0, 720), 1, RotateMode::FastBeyond360);
    // 720° in one second makes 90° in 0.125 s; the next step reaches 0.375 s and 270°. Taken the
    // short way, two whole turns would be no movement.
    world.RunFrame(0.125f);
    EXPECT_NEAR(spin.localEulerAngles().z, 90, 1e-3f);
    world.RunFrame(0.25f);
    EXPECT_NEAR(spin.localEulerAngles().z, 270, 1e-3f);

    // LocalAxisAdd with incremental loops keeps turning about the object's own axis.
    Transform& wheel = Make();
    wheel.SetLocalEulerAngles({90, 0, 0});
    const glm::quat rest = wheel.localRotation();
    tweens.LocalRotate(wheel, glm::vec3(0, 0, 180), 0.5f, RotateMode::LocalAxisAdd)
        .SetLoops(-1, LoopType::Incremental);
    std::vector<float> turned;
    for (int i = 0; i < 6; ++i) {
        world.RunFrame(kFrame);
        // Removing the resting tilt leaves the turn in the wheel's own frame, where its axis must
        // lie along Z. The sign is ignored because the same turn can be given about the opposite
        // axis.
        const glm::quat local = glm::inverse(rest) * wheel.localRotation();
        turned.push_back(AngleDegrees(local, glm::quat(1, 0, 0, 0)));
        EXPECT_NEAR(std::abs(glm::axis(local).z), 1, 1e-3f) << i;
    }
    // Angle between rotations folds at 180: 90, 180, 270 -> 90, 360 -> 0, ...
    const std::vector<float> expected{90, 180, 90, 0, 90, 180};
    // The tolerance is wide because acos is steep near 1: a dot product one float step below 1
    // already reads as about 0.04°.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(turned[i], expected[i], 0.05f) << i;

    // Quaternion end: spherical interpolation.
    Transform& q = Make();
    tweens.Rotate(q, glm::angleAxis(glm::radians(120.f), glm::vec3(0, 1, 0)), 1);
    Frames(2);
    EXPECT_NEAR(q.eulerAngles().y, 60, 1e-3f);
}

TEST_F(TweenSystemTest, WorldMovesFollowTheParent) {
    Transform& parent = Make("parent");
    parent.SetLocalPosition({10, 0, 0});
    Transform& child = world.CreateGameObject("child", &parent).transform();
    // The parent's tween runs first, so the child's world position is set after the parent moved.
    tweens.LocalMove(parent, {12, 0, 0}, 1);
    // With the order reversed, the last frame would put the child at 16 while the parent stood at
    // 11.5, and the parent's final half unit would carry it on to 16.5. In this order the child
    // ends at local 16 - 12 = 4.
    tweens.Move(child, {16, 0, 0}, 1);
    Frames(4);
    EXPECT_NEAR(child.position().x, 16, 1e-5f);
    EXPECT_NEAR(child.localPosition().x, 4, 1e-5f);
}

// Text and number ids both group tweens, whatever their target. The bulk calls return how many
// tweens they touched, which the test uses to show that each reaches just the intended ones.
TEST_F(TweenSystemTest, IdsGroupTweensForKillingAndQueries) {
    Transform& t = Make();
    int completes = 0;
    tweens.LocalMoveX(t, 4, 1).SetId("SlideBtn").OnComplete([&] { ++completes; });
    tweens.LocalMoveY(t, 4, 1).SetId("SlideBtn");
    tweens.LocalMoveZ(t, 4, 1).SetId(7);
    EXPECT_TRUE(tweens.IsTweeningId("SlideBtn"));
    EXPECT_FALSE(tweens.IsTweeningId("Other"));
    // The true flag completes before killing, so X and Y jump to 4 and OnComplete runs; the Z move
    // with id 7 is left alone.
    EXPECT_EQ(tweens.KillId("SlideBtn", true), 2);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t.localPosition(), glm::vec3(4, 4, 0));
    EXPECT_FALSE(tweens.IsTweeningId("SlideBtn"));
    EXPECT_TRUE(tweens.IsTweeningId(7));
    EXPECT_EQ(tweens.Pause(t), 1);
    Frames(2);
    EXPECT_EQ(t.localPosition().z, 0);
    EXPECT_EQ(tweens.Play(t), 1);
    Frames(2);
    EXPECT_EQ(t.localPosition().z, 2);
    EXPECT_EQ(tweens.Complete(t), 1);
    EXPECT_EQ(t.localPosition().z, 4);
    EXPECT_EQ(tweens.KillAll(), 0);
}

TEST_F(TweenSystemTest, TweensCreatedDuringThePassStartNextFrame) {
    Transform& t = Make();
    std::vector<float> xs;
    // The call fires in frame 1 and creates the move while the pass is running. The new tween gets
    // its first step in frame 2; stepping it in the same pass would give 1, 2, 3 instead.
    tweens.DelayedCall(0.25f, [&] { tweens.LocalMoveX(t, 4, 1); });
    for (int i = 0; i < 3; ++i) {
        world.RunFrame(kFrame);
        xs.push_back(t.localPosition().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2}));
}
