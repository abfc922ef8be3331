/*
 * Checks coroutine routines: when they resume, how they nest, what stops them and how failures are
 * reported. A Runner component supplies small coroutines that log each step, some with the frame
 * number. StartRoutine runs a routine at once up to its first wait, and RunFrame resumes it when
 * the wait is over. Tests compare the log and the scheduler's active count after a known number of
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

struct Runner : Component {
    std::vector<std::string> log;

    // The "begin" entry is written before the first wait, so it shows that the body starts inside
    // StartRoutine.
    Routine WaitGame(float seconds) {
        log.push_back("begin");
        co_await WaitForSeconds{seconds};
        log.push_back("game@" + std::to_string(time().frameCount));
    }
    Routine WaitReal(float seconds) {
        co_await WaitForSecondsRealtime{seconds};
        log.push_back("real@" + std::to_string(time().frameCount));
    }
    Routine Child() {
        log.push_back("child-begin");
        co_await NextFrame{};
        log.push_back("child-end");
    }
    // Awaiting another Routine suspends the parent until the child has finished; no separate
    // StartRoutine call is needed.
    Routine Parent() {
        co_await Child();
        log.push_back("parent-after-child");
    }
    Routine Immediate() {
        log.push_back("immediate");
        co_return;
    }
    // Its child never suspends, which covers the path where the parent goes on without waiting for
    // a frame.
    Routine ParentOfImmediate() {
        co_await Immediate();
        log.push_back("parent-continued");
        co_await NextFrame{};
        log.push_back("parent-next");
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame{};
            log.push_back("tick");
        }
    }
    // Waits a frame first, so the exception leaves the body during RunFrame and not inside
    // StartRoutine.
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};

constexpr float kFrame = 0.1f;

}  // namespace

TEST(Routine, GameTimeStopsAtScaleZeroWhileRealTimeGoesOn) {
    World world;
    auto& r = world.CreateGameObject("r").AddComponent<Runner>();
    r.StartRoutine(r.WaitGame(0.25f));
    r.StartRoutine(r.WaitReal(0.25f));
    world.time.SetTimeScale(0);
    for (int i = 0; i < 5; ++i) world.RunFrame(kFrame);
    // Real time passes 0.25 s in the third 0.1 s frame. The game-time wait makes no progress at
    // scale 0.
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin", "real@3"}));
    world.time.SetTimeScale(1);
    for (int i = 0; i < 3; ++i) world.RunFrame(kFrame);
    // Frames 6 to 8 add 0.3 s of game time, the first total to reach 0.25, so the wait ends in
    // frame 8.
    EXPECT_EQ(r.log.back(), "game@8");
}

TEST(Routine, NestedRoutinesRunUnderTheParent) {
    World world;
    auto& r = world.CreateGameObject("r").AddComponent<Runner>();
    r.StartRoutine(r.Parent());
    EXPECT_EQ(r.log, (std::vector<std::string>{"child-begin"}));
    world.RunFrame(kFrame);
    // The child's end and the parent's next step fall in the same frame; returning from a child
    // costs no extra frame.
    EXPECT_EQ(r.log, (std::vector<std::string>{"child-begin", "child-end", "parent-after-child"}));

    r.log.clear();
    r.StartRoutine(r.ParentOfImmediate());
    EXPECT_EQ(r.log, (std::vector<std::string>{"immediate", "parent-continued"}));
    world.RunFrame(kFrame);
    EXPECT_EQ(r.log.back(), "parent-next");
    EXPECT_EQ(world.routines().ActiveCount(), 0u);
}

TEST(Routine, StoppedByDeactivationDestroyAndStopCalls) {
    World world;
    auto& go = world.CreateGameObject("r");
    auto& r = go.AddComponent<Runner>();
    r.StartRoutine(r.Forever());
    world.RunFrame(kFrame);
    EXPECT_EQ(r.log.size(), 1u);
    go.SetActive(false);
    go.SetActive(true);
    world.RunFrame(kFrame);
    // The count is still the single tick from before, so switching the object back on did not
    // resume the loop.
    EXPECT_EQ(r.log.size(), 1u) << "deactivation stops routines for good";

    RoutineHandle h = r.StartRoutine(r.Forever());
    world.RunFrame(kFrame);
    r.StopRoutine(h);
    r.StopRoutine(h);  // twice: ignored
    world.RunFrame(kFrame);
    // One tick from the first loop and one from the second; the frame after the stop adds none.
    EXPECT_EQ(r.log.size(), 2u);

    r.StartRoutine(r.Parent());  // parent waiting on a child: both go with the object
    Destroy(go);
    world.RunFrame(kFrame);
    EXPECT_EQ(world.routines().ActiveCount(), 0u);
}

TEST(Routine, StartOnInactiveObjectAndExceptionsAreErrorLines) {
    testsupport::LogCapture logs;
    World world;
    auto& go = world.CreateGameObject("r");
    auto& r = go.AddComponent<Runner>();
    r.StartRoutine(r.Throws());
    world.RunFrame(kFrame);
    // The exception is caught and its message logged; RunFrame itself returns normally.
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "boom"));
    go.SetActive(false);
    // Starting on an inactive object returns a null handle, and the active count below confirms
    // that nothing was queued.
    EXPECT_TRUE(r.StartRoutine(r.Forever()).IsNull());
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "inactive"));
    EXPECT_EQ(world.routines().ActiveCount(), 0u);
}

TEST(Routine, WaitUntilAndFixedStepWaits) {
    World world;
    auto& r = world.CreateGameObject("r").AddComponent<Runner>();
    bool flag = false;
    int fixedSeen = 0;
    struct Local {
        // The coroutine keeps the reference and not a copy, so setting the test's flag later is
        // seen by the waiting condition.
        static Routine Until(Runner& self, bool& f) {
            co_await WaitUntil{[&f] { return f; }};
            self.log.push_back("until");
        }
        static Routine Fixed(int& n) {
            for (;;) {
                co_await WaitForFixedUpdate{};
                ++n;
            }
        }
    };
    r.StartRoutine(Local::Until(r, flag));
    r.StartRoutine(Local::Fixed(fixedSeen));
    // Set before the first frame, so a 0.1 s frame holds exactly 0.1 / 0.05 = 2 fixed steps.
    world.time.fixedDeltaTime = 0.05f;
    world.RunFrame(kFrame);  // two fixed steps
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(fixedSeen, 2);
    flag = true;
    world.RunFrame(kFrame);
    EXPECT_EQ(r.log, (std::vector<std::string>{"until"}));
}
