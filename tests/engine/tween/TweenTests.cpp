/*
 * Checks the settings and controls of single tweens: loops, delays, speed, relative and reversed
 * values, callbacks, seeking, rounding and life after completion. A test starts tweens from the
 * fixture's system, advances the world by a chosen number of frames and reads the value that
 * results. Controls such as Complete, Goto and Restart act within the call, so their effects are
 * checked without running another frame. Handles outlive their tweens, and using one afterwards
 * has no effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Frames of a quarter second keep every sampled time exact in binary.
constexpr float kFrame = 0.25f;

class TweenTest : public ::testing::Test {
protected:
    TweenTest() { tweens.defaultEase = Ease::Linear; }
    Transform& Make(const char* name = "t") { return world.CreateGameObject(name).transform(); }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.RunFrame(dt);
    }

    World world;
    TweenSystem& tweens = world.GetSystem<TweenSystem>();
};

}  // namespace

// Three loops of four frames each. At an inner loop border Restart already shows the start of the
// next loop, so samples 4 and 8 read 0 and just the last one reads 10. Yoyo reverses the middle
// loop, and Incremental begins each loop where the one before ended, reaching 30.
TEST_F(TweenTest, LoopTypesRestartSwingOrBuildOnEachOther) {
    struct Case {
        LoopType type;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {LoopType::Restart, {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10}},
        {LoopType::Yoyo, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10}},
        {LoopType::Incremental, {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20, 22.5f, 25, 27.5f, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Transform& t = Make();
        int steps = 0, completes = 0;
        Tween tween =
            tweens.LocalMoveX(t, 10, 1).SetLoops(3, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
                ++completes;
            });
        std::vector<float> xs;
        for (int i = 0; i < 12; ++i) {
            world.RunFrame(kFrame);
            xs.push_back(t.localPosition().x);
        }
        EXPECT_EQ(xs, c.xs);
        // The last loop reports a step as well as the completion.
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteUntilAskedTo) {
    Transform& t = Make();
    int steps = 0, completes = 0;
    Tween tween = tweens.LocalMoveX(t, 4, 1)
                      .SetLoops(-1, LoopType::Yoyo)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
    // Ten whole loops and a quarter of the next. Counting from 0, that loop is number 10, an even
    // one running forwards, so X is a quarter of 4.
    Frames(41);  // 10.25 s
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(completes, 0);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1);
    // With loops included an endless tween has no finite length, and -1 stands for that.
    EXPECT_EQ(tween.Duration(true), -1);
    // Completing an endless tween ends the loop being played (loop 10 runs forwards).
    tween.Complete();
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(t.localPosition().x, 4);
    EXPECT_FALSE(tween.IsActive());
}

// Both tweens drive the same X. The first has brought it to 10 by the time the second's delay is
// over, and the second takes that as its start. Had it read the value on creation it would run
// from 0 and show 10 rather than 15 in frame 3.
TEST_F(TweenTest, DelayedTweenReadsItsStartValueWhenTheDelayEnds) {
    Transform& t = Make();
    std::vector<std::string> log;
    tweens.LocalMoveX(t, 10, 0.5f);
    tweens.LocalMoveX(t, 20, 0.5f).SetDelay(0.5f).OnStart([&] {
        log.push_back("start@" + std::to_string(t.localPosition().x));
    });
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        world.RunFrame(kFrame);
        xs.push_back(t.localPosition().x);
    }
    // The second tween begins where the first ended instead of jumping back to 0.
    EXPECT_EQ(xs, (std::vector<float>{5, 10, 15, 20}));
    EXPECT_EQ(log, (std::vector<std::string>{"start@10.000000"}));
}

// With SetSpeedBased the last number is units, or degrees, per second: 10 units at 5 and 90° at 45
// both take 2 s. The distance needs the start value, which is read when the tween starts, so the
// length is 0 before that.
TEST_F(TweenTest, SpeedBasedDurationComesFromTheDistance) {
    Transform& mover = Make();
    Transform& turner = Make();
    Tween move = tweens.Move(mover, {10, 0, 0}, 5).SetSpeedBased();
    Tween turn = tweens.LocalRotate(turner, glm::vec3(0, 90, 0), 45).SetSpeedBased();
    EXPECT_EQ(move.Duration(), 0);  // unknown until it starts
    Frames(4);
    EXPECT_FLOAT_EQ(move.Duration(), 2);
    EXPECT_FLOAT_EQ(turn.Duration(), 2);
    EXPECT_NEAR(mover.position().x, 5, 1e-5f);
    EXPECT_NEAR(turner.localEulerAngles().y, 45, 1e-3f);
    Frames(4);
    EXPECT_FALSE(move.IsActive());
    EXPECT_NEAR(mover.position().x, 10, 1e-5f);
    EXPECT_NEAR(turner.localEulerAngles().y, 90, 1e-3f);
    // A zero speed finishes at once instead of dividing by zero.
    Tween stuck = tweens.Move(mover, {0, 0, 0}, 0).SetSpeedBased();
    Frames(1);
    EXPECT_FALSE(stuck.IsActive());
    // The zero-speed move still applies its end value rather than leaving the object at 10.
    EXPECT_EQ(mover.position().x, 0);
}

// Three ways to read the given number. Relative adds it to the current value: 3 + 2 ends at 5.
// From starts there and returns to the current value: 10 back to 0. From(true) does both: it
// starts at 1 + 4 = 5 and returns to 1.
TEST_F(TweenTest, RelativeAndFromCountFromTheCurrentValue) {
    Transform& a = Make();
    Transform& b = Make();
    Transform& c = Make();
    a.SetLocalPosition({3, 0, 0});
    c.SetLocalPosition({1, 0, 0});
    tweens.LocalMoveX(a, 2, 1).SetRelative();
    tweens.LocalMoveX(b, 10, 1).From();
    tweens.LocalMoveX(c, 4, 1).From(true);
    // From jumps to the given value before any frame runs.
    EXPECT_EQ(b.localPosition().x, 10);
    EXPECT_EQ(c.localPosition().x, 5);
    Frames(2);
    EXPECT_FLOAT_EQ(a.localPosition().x, 4);
    EXPECT_FLOAT_EQ(b.localPosition().x, 5);
    EXPECT_FLOAT_EQ(c.localPosition().x, 3);
    Frames(2);
    EXPECT_FLOAT_EQ(a.localPosition().x, 5);
    EXPECT_FLOAT_EQ(b.localPosition().x, 0);
    EXPECT_FLOAT_EQ(c.localPosition().x, 1);
}

// Four frames cover the two loops, with one update in each. The step of an inner loop comes before
// that frame's update, while in the last frame the update comes first, then step, complete and
// kill. The two extra frames show that nothing fires afterwards.
TEST_F(TweenTest, CallbacksFireInTheirOrder) {
    Transform& t = Make();
    std::vector<std::string> log;
    tweens.LocalMoveX(t, 1, 0.5f)
        .SetLoops(2)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnStepComplete([&] { log.push_back("step"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    Frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "step", "update", "update", "update", "step",
                                             "complete", "kill"}));
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
    Transform& a = Make();
    Transform& b = Make();
    Transform& c = Make();
    int completes = 0, kills = 0;
    Tween ta = tweens.LocalMoveX(a, 8, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Tween tb = tweens.LocalMoveX(b, 8, 1).OnComplete([&] { ++completes; });
    Tween tc = tweens.LocalMoveX(c, 8, 1).SetDelay(5).OnComplete([&] { ++completes; });
    Frames(1);
    ta.Kill();
    // True completes before killing, so b lands on 8 and counts a completion, whereas a stays
    // where its first frame left it, at 2.
    tb.Kill(true);
    // Complete also skips a delay that has barely begun.
    tc.Complete();
    EXPECT_EQ(a.localPosition().x, 2);
    EXPECT_EQ(b.localPosition().x, 8);
    EXPECT_EQ(c.localPosition().x, 8);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(ta.IsActive() || tb.IsActive() || tc.IsActive());
    Frames(4);
    EXPECT_EQ(a.localPosition().x, 2);
    // A stale handle does nothing, whatever is asked of it.
    ta.SetEase(Ease::OutBack).SetLoops(3).Goto(0.5f);
    ta.Kill(true);
    ta.Restart();
    EXPECT_EQ(a.localPosition().x, 2);
    EXPECT_EQ(completes, 2);
    EXPECT_FALSE(Tween{}.IsActive());
}

// Time spent paused is not caught up: after two held frames the next one goes from 2 to 4. Goto
// writes the new value immediately, and with true the following frame continues from there, 0.5 s
// to 0.75 s.
TEST_F(TweenTest, PauseHoldsAndGotoSeeks) {
    Transform& t = Make();
    Tween tween = tweens.LocalMoveX(t, 8, 1);
    Frames(1);
    tween.Pause();
    Frames(2);
    EXPECT_EQ(t.localPosition().x, 2);
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play();
    Frames(1);
    EXPECT_EQ(t.localPosition().x, 4);
    // Goto seeks and pauses unless asked to play on.
    tween.Goto(0.25f);
    EXPECT_EQ(t.localPosition().x, 2);
    Frames(1);
    EXPECT_EQ(t.localPosition().x, 2);
    tween.Goto(0.5f, true);
    Frames(1);
    EXPECT_EQ(t.localPosition().x, 6);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.75f);
}

// Tweens on different axes of one position run side by side, so each may write just its own
// component.
TEST_F(TweenTest, AxesLeaveOtherComponentsToOthers) {
    Transform& t = Make();
    tweens.MoveX(t, 10, 1);
    tweens.MoveY(t, 4, 0.5f).SetEase(Ease::OutSine);
    Frames(2);
    EXPECT_FLOAT_EQ(t.position().x, 5);
    EXPECT_FLOAT_EQ(t.position().y, 4);
    Frames(2);
    EXPECT_EQ(t.position(), glm::vec3(10, 4, 0));

    glm::vec4 colour{1, 1, 1, 1};
    // The setter receives a whole colour. The other channels therefore have to be read afresh at
    // every step, or the tint made between the frames would be overwritten.
    tweens.ToAlpha([&] { return colour; }, [&](const glm::vec4& c) { colour = c; }, 0, 1);
    Frames(1);
    colour.x = 0.3f;  // someone else tints it meanwhile
    Frames(1);
    EXPECT_FLOAT_EQ(colour.x, 0.3f);
    EXPECT_FLOAT_EQ(colour.w, 0.5f);

    Transform& u = Make();
    // The mask leaves out Y, which keeps its 0 although the end value names 8.
    tweens.LocalMove(u, {8, 8, 8}, 1).SetAxes(kAxisX | kAxisZ);
    Frames(4);
    EXPECT_EQ(u.localPosition(), glm::vec3(8, 0, 8));
}

// After one frame the integer is at 2.5 and the snapped X at 2.6, both shown as 3; after two, X is
// 5.2 and shows 5. Snapping applies to the end as well, so 10.4 finishes as 10.
TEST_F(TweenTest, IntValuesRoundAndSnappingRoundsVectors) {
    int coins = 0;
    glm::vec2 point{0, 0};
    tweens.To<int>([&] { return coins; }, [&](int v) { coins = v; }, 10, 1);
    tweens.To<glm::vec2>([&] { return point; }, [&](glm::vec2 v) { point = v; }, glm::vec2(10.4f, 0), 1)
        .SetSnapping();
    Frames(1);
    EXPECT_EQ(coins, 3);  // 2.5 rounds away from zero
    EXPECT_EQ(point.x, 3);
    Frames(1);
    EXPECT_EQ(coins, 5);
    EXPECT_EQ(point.x, 5);
    Frames(2);
    EXPECT_EQ(coins, 10);
    EXPECT_EQ(point.x, 10);
}

// The delay and the move end in frame 3, and the tween then stays alive at its end until it is
// killed by hand.
TEST_F(TweenTest, WithoutAutoKillATweenWaitsAtItsEndAndRestarts) {
    Transform& t = Make();
    int starts = 0;
    Tween tween = tweens.LocalMoveX(t, 4, 0.5f).SetDelay(0.25f).SetAutoKill(false).OnStart([&] { ++starts; });
    Frames(4);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_EQ(t.localPosition().x, 4);
    tween.Restart();
    EXPECT_EQ(t.localPosition().x, 0);
    Frames(2);  // the delay again, then a quarter second
    EXPECT_EQ(t.localPosition().x, 2);
    // OnStart belongs to the first start and is not repeated by Restart.
    EXPECT_EQ(starts, 1);
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, SettingsOfANestedTweenAreRefused) {
    testsupport::LogCapture logs;
    Transform& t = Make();
    Tween child = tweens.LocalMoveX(t, 4, 1);
    tweens.CreateSequence().Append(child);
    // The parent's timeline was laid out from the child's settings when it was appended. Both
    // changes must be dropped: with the delay accepted the child could not have reached 4 within
    // the one second played below.
    child.SetDelay(3).SetLoops(5);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "the delay cannot change"));
    Frames(4);
    EXPECT_EQ(t.localPosition().x, 4);
    EXPECT_FALSE(child.IsActive());
}

// A tween with no callbacks takes a shortcut in the update; it must match the full path frame by frame.
TEST_F(TweenTest, PlainTweensMatchTweensWithCallbacksFrameByFrame) {
    enum Kind { kMove, kLocalMove, kScale };
    for (Kind kind : {kMove, kLocalMove, kScale}) {
        for (LoopType loop : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental}) {
            for (Ease ease : {Ease::OutQuad, Ease::OutBack, Ease::InOutElastic}) {
                SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(int(loop)) + " " +
                             std::string(EaseName(ease)));
                Transform& plain = Make();
                Transform& full = Make();
                // Scale tweens ignore this and start from the default scale; the two move kinds
                // start from here.
                for (Transform* t : {&plain, &full}) t->SetLocalPosition({1, 2, 3});
                int updates = 0;
                // Gives both objects the same tween. The delay of 0.1 s is no multiple of the 0.07
                // s frame, so loop borders fall inside frames, and the time left over must be
                // carried into the next loop alike on both paths.
                auto start = [&](Transform& t) {
                    const glm::vec3 end{4, -2, 7};
                    Tween tween = kind == kMove        ? tweens.Move(t, end, 0.7f)
                                  : kind == kLocalMove ? tweens.LocalMove(t, end, 0.7f)
                                                       : tweens.Scale(t, end, 0.7f);
                    return tween.SetEase(ease).SetLoops(4, loop).SetDelay(0.1f);
                };
                start(plain);
                // The callback is the single difference between the two, and it is what keeps this
                // tween off the shortcut.
                start(full).OnUpdate([&] { ++updates; });
                for (int i = 0; i < 43; ++i) {  // 3.01 s: the delay and four loops of 0.7 s
                    world.RunFrame(0.07f);
                    const glm::vec3 a = kind == kScale ? plain.localScale() : plain.localPosition();
                    const glm::vec3 b = kind == kScale ? full.localScale() : full.localPosition();
                    // Stops the test at the first differing frame, as the ones after it would
                    // mostly repeat the same mismatch. The small tolerance allows the two paths to
                    // round differently.
                    ASSERT_NEAR(a.x, b.x, 1e-4f) << i;
                    ASSERT_NEAR(a.y, b.y, 1e-4f) << i;
                    ASSERT_NEAR(a.z, b.z, 1e-4f) << i;
                }
                // Shows that the callback did run: 2.8 s of movement is about 40 frames.
                EXPECT_GT(updates, 30);
                EXPECT_EQ(tweens.ActiveTweens(), 0u);
            }
        }
    }
}

// Both callbacks change their own slot and then still read the captured text, so the running
// closure must stay alive until it returns. In frame 1 the first replaces itself and the second
// clears itself; the three loops left on the first tween then log "second", and the other tween
// stays silent.
TEST_F(TweenTest, ACallbackMayReplaceOrClearItselfWhileRunning) {
    Transform& t = Make();
    std::vector<std::string> log;
    Tween tween = tweens.LocalMoveX(t, 1, 0.25f).SetLoops(4);
    const std::string tag(40, 'a');  // long enough to live on the heap: a use after free would show
    tween.OnStepComplete([&log, tween, tag]() mutable {
        tween.OnStepComplete([&log] { log.push_back("second"); });
        log.push_back(tag.substr(0, 5));
    });
    Tween once = tweens.LocalMoveY(t, 1, 0.25f).SetLoops(3);
    once.OnStepComplete([&log, once, tag]() mutable {
        once.OnStepComplete(nullptr);
        log.push_back("once-" + tag.substr(0, 1));
    });
    Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"aaaaa", "once-a", "second", "second", "second"}));
}
