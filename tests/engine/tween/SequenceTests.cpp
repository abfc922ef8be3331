/*
 * Checks how a sequence lays tweens, intervals and callbacks along one timeline, and how it plays,
 * loops, completes and dies. A test builds a sequence through the world's tween system, steps the
 * world in fixed quarter-second frames, then compares positions and a log of callback labels
 * stamped with the frame number. Ease is linear, so an expected position follows directly from the
 * elapsed time. Building has to be finished before the first frame plays the sequence, because
 * later changes are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// A quarter is a power of two, so summed frame times and the linear positions sampled here are
// exact floats. That is what lets the position checks use plain equality; a step such as 0.1 would
// need tolerances.
constexpr float kFrame = 0.25f;

class SequenceTest : public ::testing::Test {
protected:
    // Expected values assume linear motion. Tweens pick up this default when they name no ease of
    // their own.
    SequenceTest() { tweens.defaultEase = Ease::Linear; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    }
    // Stamps log entries with the running frame. The count is already 1 inside the first frame, so
    // a callback due at 0.5 s reads "@2".
    std::string At() const { return std::to_string(world.time.frameCount); }

    // Must stay declared before the two references below, which are initialised from it in
    // declaration order.
    World world;
    TweenSystem& tweens = world.GetSystem<TweenSystem>();
    Transform& t = world.CreateGameObject("t").transform();
};

}  // namespace

TEST_F(SequenceTest, AppendJoinAndInsertShareOneTimeline) {
    bool done = false;
    Sequence seq = tweens.CreateSequence()
                       .Append(tweens.LocalMoveX(t, 10, 1))          // 0 .. 1
                       .Join(tweens.LocalMoveY(t, 10, 0.5f))         // 0 .. 0.5
                       .Append(tweens.LocalMoveX(t, 0, 1))           // 1 .. 2, starts from 10
                       .Insert(0.5f, tweens.LocalMoveZ(t, 5, 0.5f))  // 0.5 .. 1
                       .AppendInterval(0.5f)                         // ends at 2.5
                       .OnComplete([&] { done = true; });
    // Join starts with the move appended before it, at 0, and the inserted move ends at 1, inside
    // the existing length. So the length is the two appended moves plus the interval: 1 + 1 + 0.5.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    std::vector<glm::vec3> at;
    for (int i = 0; i < 10; ++i) {
        world.RunFrame(kFrame);
        at.push_back(t.localPosition());
        // The trailing interval counts as playing time: frame 9 stands at 2.25 s, after all
        // movement has ended, and completion must still wait for frame 10.
        if (i < 9) {
            EXPECT_FALSE(done) << i;
        }
    }
    EXPECT_EQ(at[1], glm::vec3(5, 10, 0));  // 0.5 s
    // Index 2 is the third frame, 0.75 s: X is at three quarters of 10, Y finished at 0.5 s, and Z
    // is 0.25 s into its 0.5 s move, half of 5.
    EXPECT_EQ(at[2], glm::vec3(7.5f, 10, 2.5f));
    EXPECT_EQ(at[3], glm::vec3(10, 10, 5));  // 1 s
    EXPECT_EQ(at[5], glm::vec3(5, 10, 5));   // 1.5 s
    EXPECT_EQ(at[7], glm::vec3(0, 10, 5));   // 2 s
    EXPECT_TRUE(done);
    EXPECT_FALSE(seq.IsActive());
}

// Callbacks due in the same frame run in timeline order, and at an equal time the child's own
// OnComplete comes before the sequence callback placed after it. The callback inserted at 0.75 s
// stretches the timeline from 0.5 s, so the interval appended next ends at 1.25 s, which is frame
// 5. The callback at time 0 waits for the first frame instead of firing while the sequence is
// built.
TEST_F(SequenceTest, CallbacksFireWhenThePlayHeadPassesThem) {
    std::vector<std::string> log;
    tweens.CreateSequence()
        .InsertCallback(0, [&] { log.push_back("zero@" + At()); })
        .Append(tweens.LocalMoveX(t, 1, 0.5f).OnComplete([&] { log.push_back("move@" + At()); }))
        .AppendCallback([&] { log.push_back("after-move@" + At()); })
        .InsertCallback(0.75f, [&] { log.push_back("at-0.75@" + At()); })  // the timeline now lasts 0.75 s
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("end@" + At()); })
        .OnComplete([&] { log.push_back("complete@" + At()); });
    Frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"zero@1", "move@2", "after-move@2", "at-0.75@3", "end@5",
                                             "complete@5"}));
}

// The inner sequence occupies 0.5 .. 1.5 of the outer one. Four frames reach 1 s, half of the
// inner move, hence X at 5. In frame 6 everything ends together, and the log fixes the order from
// the inside out.
TEST_F(SequenceTest, NestedSequencePlaysInsideItsParent) {
    std::vector<std::string> log;
    Sequence inner = tweens.CreateSequence().Append(tweens.LocalMoveX(t, 10, 1)).OnComplete([&] {
        log.push_back("inner@" + At());
    });
    Sequence outer = tweens.CreateSequence()
                         .AppendInterval(0.5f)
                         .Append(inner)
                         .AppendCallback([&] { log.push_back("callback@" + At()); })
                         .OnComplete([&] { log.push_back("outer@" + At()); });
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    Frames(2);
    EXPECT_EQ(t.localPosition().x, 0);
    Frames(2);
    EXPECT_EQ(t.localPosition().x, 5);
    Frames(2);
    EXPECT_EQ(t.localPosition().x, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"inner@6", "callback@6", "outer@6"}));
    EXPECT_FALSE(inner.IsActive());
}

// Each loop lasts four frames. With Restart, the sample at 1 s already shows the rewound start (0,
// 0, 0), while the last loop stays on its end. With Yoyo, the second loop runs from 1 s backwards
// and passes the 0.5 s mark at 1.5 s, so the middle callback fires in frame 6 for both types.
TEST_F(SequenceTest, RestartLoopsRewindAndYoyoLoopsPlayBack) {
    struct Case {
        LoopType type;
        std::vector<glm::vec3> positions;
        std::vector<std::string> callbacks;
    };
    // Two moves of 0.5 s each and a callback between them; two loops.
    const Case cases[] = {
        {LoopType::Restart,
         {{5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}},
         {"mid@2", "mid@6"}},
        {LoopType::Yoyo,
         {{5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}, {10, 5, 0}, {10, 0, 0}, {5, 0, 0}, {0, 0, 0}},
         {"mid@2", "mid@6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A world per case restarts the frame count that goes into the labels and keeps the active
        // counts at the end free of the previous case. The linear default has to be set again,
        // since the fixture's setting belongs to another system.
        World w;
        auto& ts = w.GetSystem<TweenSystem>();
        ts.defaultEase = Ease::Linear;
        Transform& x = w.CreateGameObject("x").transform();
        std::vector<std::string> log;
        int steps = 0;
        ts.CreateSequence()
            .Append(ts.LocalMoveX(x, 10, 0.5f))
            .AppendCallback([&] { log.push_back("mid@" + std::to_string(w.time.frameCount)); })
            .Append(ts.LocalMoveY(x, 10, 0.5f))
            .SetLoops(2, c.type)
            .OnStepComplete([&] { ++steps; });
        std::vector<glm::vec3> at;
        for (int i = 0; i < 8; ++i) {
            w.RunFrame(kFrame);
            at.push_back(x.localPosition());
        }
        EXPECT_EQ(at, c.positions);
        EXPECT_EQ(log, c.callbacks);
        // The final loop counts as a step too, so two loops give two calls.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(ts.ActiveSequences(), 0u);
        EXPECT_EQ(ts.ActiveTweens(), 0u);
    }
}

// Each prepend goes in front of what is there, so the interval added last comes first: wait 0 ..
// 0.25, Y 0.25 .. 0.75, X 0.75 .. 1.25. The callback shifts along with the X move and fires in
// frame 5.
TEST_F(SequenceTest, PrependAndPrependIntervalMoveEverythingLater) {
    std::vector<std::string> log;
    tweens.CreateSequence()
        .Append(tweens.LocalMoveX(t, 4, 0.5f))
        .AppendCallback([&] { log.push_back("x-done@" + At()); })
        .Prepend(tweens.LocalMoveY(t, 4, 0.5f))
        .PrependInterval(0.25f);
    Frames(1);
    EXPECT_EQ(t.localPosition(), glm::vec3(0, 0, 0));
    Frames(2);
    EXPECT_EQ(t.localPosition(), glm::vec3(0, 4, 0));
    Frames(2);
    EXPECT_EQ(t.localPosition(), glm::vec3(4, 4, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"x-done@5"}));
}

TEST_F(SequenceTest, ChangesAfterPlayingBeginsAreRefused) {
    testsupport::LogCapture logs;
    Sequence seq = tweens.CreateSequence().Append(tweens.LocalMoveX(t, 4, 1));
    Tween played = tweens.LocalMoveY(t, 4, 1);
    Frames(1);
    // One frame has played, so both additions are dropped and the length stays 1 instead of
    // growing to 5.
    seq.Append(tweens.LocalMoveZ(t, 4, 1)).AppendInterval(3);
    EXPECT_FLOAT_EQ(seq.Duration(), 1);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "before the sequence plays"));

    // A tween that has already run on its own cannot be adopted, which leaves this sequence empty
    // with length 0.
    Sequence other = tweens.CreateSequence().Append(played);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "has begun playing"));
    EXPECT_FLOAT_EQ(other.Duration(), 0);

    // An endless child would give its parent no end. It is accepted with a warning and counts as a
    // single loop of 0.5 s.
    Tween endless = tweens.LocalMoveZ(t, 2, 0.5f).SetLoops(-1);
    Sequence third = tweens.CreateSequence().Append(endless);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "cannot loop forever"));
    EXPECT_FLOAT_EQ(third.Duration(), 0.5f);

    third.Append(third);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "cannot contain itself"));
}

TEST_F(SequenceTest, KillingASequenceKillsItsChildrenAndAKilledChildLeavesTheRest) {
    std::vector<std::string> log;
    Tween a = tweens.LocalMoveX(t, 4, 1).OnKill([&] { log.push_back("a-killed"); });
    Tween b = tweens.LocalMoveY(t, 4, 1);
    Sequence seq = tweens.CreateSequence().Append(a).Join(b).OnKill([&] { log.push_back("seq-killed"); });
    Frames(1);
    // Killing one joined child freezes Y at 1 while X goes on to 2 in the next frame; the sequence
    // lives on with the child it has left.
    b.Kill();
    Frames(1);
    EXPECT_EQ(t.localPosition(), glm::vec3(2, 1, 0));
    EXPECT_TRUE(seq.IsActive());
    seq.Kill();
    EXPECT_FALSE(a.IsActive());
    // The child's OnKill runs before that of the sequence that owns it.
    EXPECT_EQ(log, (std::vector<std::string>{"a-killed", "seq-killed"}));
    Frames(2);
    EXPECT_EQ(t.localPosition(), glm::vec3(2, 1, 0));
    EXPECT_EQ(tweens.ActiveTweens(), 0u);
}

TEST_F(SequenceTest, CompletingASequenceRunsTheRestOfItsTimeline) {
    std::vector<std::string> log;
    Sequence seq = tweens.CreateSequence()
                       .Append(tweens.LocalMoveX(t, 4, 1))
                       .AppendCallback([&] { log.push_back("callback"); })
                       .Append(tweens.LocalMoveY(t, 4, 1).OnComplete([&] { log.push_back("y"); }))
                       .OnComplete([&] { log.push_back("seq"); });
    Frames(1);
    // Complete does its work inside the call, with no frame in between: from 0.25 s it runs the
    // callback at 1 s, starts and finishes the Y move, then reports the sequence itself.
    seq.Complete();
    EXPECT_EQ(t.localPosition(), glm::vec3(4, 4, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"callback", "y", "seq"}));
    EXPECT_FALSE(seq.IsActive());
}
