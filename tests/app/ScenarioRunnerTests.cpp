/*
 * Drives the scenario runner without a game or window, on a simulated 60 Hz clock. Harness parses
 * the steps, calls Advance once a frame and lets the test act after it; Recorder notes each input
 * call with the frame it came in, so the tests can compare exact frame numbers. Trace lines and
 * panel states set in that per-frame callback are first seen by the next frame's Advance, which is
 * why an expected frame is often the event's frame plus one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "engine/core/Time.h"
#include "engine/trace/Trace.h"
#include "tests/support/LogCapture.h"

using namespace primal;

namespace {

// Takes the place of the engine's input and turns calls into a flat list. A key press is stored as
// its name with "+", a release with "-", and finger -1 marks an event that isn't a pointer.
struct Recorder : ScenarioInput {
    struct Event {
        long frame;
        std::string what;
        int finger;
        glm::vec2 pixel;
    };
    long* frame = nullptr;
    std::vector<Event> events;
    void PointerDown(int f, glm::vec2 p) override { events.push_back({*frame, "down", f, p}); }
    void PointerMove(int f, glm::vec2 p) override { events.push_back({*frame, "move", f, p}); }
    void PointerUp(int f, glm::vec2 p) override { events.push_back({*frame, "up", f, p}); }
    void Key(std::string_view key, bool down) override {
        events.push_back({*frame, std::string(key) + (down ? "+" : "-"), -1, {}});
    }
};

// Steps a runner over simulated 60 Hz frames, as the game loop does, with a view of 100×200 pixels.
struct Harness {
    engine::Time time;
    Recorder input;
    // Declared after time and input, so it is destroyed before the objects it works on.
    std::unique_ptr<ScenarioRunner> runner;
    testsupport::LogCapture log;

    explicit Harness(const std::string& text, ScenarioRunner::Hooks hooks = {}) {
        Scenario scenario;
        Scenario::Error error;
        // A parse failure is recorded and the harness is still built, since gtest's fatal
        // assertions can't be used in a constructor.
        EXPECT_TRUE(Scenario::Parse(text, "s.json", scenario, error)) << error.ToString();
        // Takes the address of a member: copying or moving a harness would leave the recorder
        // reading the old object's counter.
        input.frame = &time.frameCount;
        runner = std::make_unique<ScenarioRunner>(std::move(scenario), input, std::move(hooks));
    }
    /// Runs frames until the runner stops or the limit; returns the status.
    ScenarioRunner::Status Run(int maxFrames, const std::function<void()>& eachFrame = {}) {
        for (int i = 0; i < maxFrames; ++i) {
            // The runner goes first, then the test's callback, then the clock. When the runner
            // stops, the function returns before the counter moves, so frameCount names the frame
            // it stopped in.
            const auto status = runner->Advance(time, {100, 200});
            if (status != ScenarioRunner::Status::Running) return status;
            if (eachFrame) eachFrame();
            ++time.frameCount;
            time.unscaledTime += 1.0 / 60;
            time.time = time.unscaledTime;
        }
        return runner->status();
    }
};

TEST(ScenarioRunner, TimedInputArrivesAtItsFramesOneInputActionPerFrame) {
    Harness h(R"({"steps": [
        {"do": "press", "point": [0.5, 0.25], "at": 0.5},
        {"do": "move", "point": [1, 1]},
        {"do": "release", "after": 0.1},
        {"do": "tap", "point": [0, 0], "finger": 1},
        {"do": "key", "key": "escape"}]})");
    EXPECT_EQ(h.Run(200), ScenarioRunner::Status::Finished);
    // Press, move and release give one event each, the tap and the key step two each: 3 + 2 + 2 =
    // 7.
    ASSERT_EQ(h.input.events.size(), 7u);
    const auto& e = h.input.events;
    EXPECT_EQ(e[0].what, "down");
    EXPECT_EQ(e[0].frame, 30);  // 0.5 s at 60 Hz
    EXPECT_EQ(e[0].pixel, glm::vec2(50, 50));
    EXPECT_EQ(e[1].what, "move");
    EXPECT_EQ(e[1].frame, 31);
    EXPECT_EQ(e[1].pixel, glm::vec2(100, 200));
    EXPECT_EQ(e[2].what, "up");
    EXPECT_EQ(e[2].frame, 37);  // 0.1 s (6 frames) after the move
    EXPECT_EQ(e[2].pixel, glm::vec2(100, 200)) << "a release without a point happens where the finger is";
    EXPECT_EQ(e[3].finger, 1);
    EXPECT_EQ(e[4].what, "up");
    EXPECT_EQ(e[4].frame, e[3].frame + 1);
    EXPECT_EQ(e[5].what, "escape+");
    EXPECT_EQ(e[6].what, "escape-");
    EXPECT_EQ(e[6].frame, e[5].frame + 1);
}

TEST(ScenarioRunner, WaitsEndOnFramesSecondsAndMatchingTraceLines) {
    Harness h(R"({"steps": [
        {"do": "wait", "frames": 5},
        {"do": "key", "key": "a"},
        {"do": "wait", "seconds": 1},
        {"do": "key", "key": "b"},
        {"do": "wait", "trace": "scene", "name": "Arena"},
        {"do": "key", "key": "c"},
        {"do": "wait", "trace": "log", "contains": "boss"},
        {"do": "key", "key": "d"}]})");
    long sceneAt = 0, logAt = 0;
    h.Run(400, [&] {
        // A scene of another name, then the awaited one; a log line without and with the word.
        if (h.time.frameCount == 120) engine::Trace::Emit("scene", "name", "Lobby");
        // This comes while the scene wait is still on, so it shows that a line of another kind
        // doesn't end that wait.
        if (h.time.frameCount == 130) engine::Trace::Emit("log", "text", "hello");
        if (h.time.frameCount == 150) sceneAt = 150, engine::Trace::Emit("scene", "name", "Arena");
        if (h.time.frameCount == 160) engine::Trace::Emit("log", "text", "a boss appears"), logAt = 160;
    });
    ASSERT_EQ(h.runner->status(), ScenarioRunner::Status::Finished) << h.runner->failure();
    const auto& e = h.input.events;
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0].what, "a+");
    EXPECT_EQ(e[0].frame, 5);
    EXPECT_EQ(e[2].what, "b+");
    EXPECT_EQ(e[2].frame, 7 + 60);  // the key-up took frame 6; the wait began at 7
    EXPECT_EQ(e[4].what, "c+");
    EXPECT_EQ(e[4].frame, sceneAt + 1) << "the line seen during a frame ends the wait before the next one";
    EXPECT_EQ(e[6].what, "d+");
    EXPECT_EQ(e[6].frame, logAt + 1);
}

TEST(ScenarioRunner, AWaitThatNeverEndsFailsAfterItsTimeoutWithAClearLine) {
    Harness h(R"({"steps": [
        {"do": "key", "key": "a"},
        {"do": "wait", "trace": "scene", "name": "Never", "timeout": 2}]})");
    EXPECT_EQ(h.Run(1000), ScenarioRunner::Status::Failed);
    EXPECT_EQ(h.runner->failure(),
              "s.json: step 1 (wait): timed out after 2 s waiting for trace kind \"scene\" name \"Never\"");
    // The key takes frames 0 and 1, and the wait starts at 2 and lasts 120 frames at 60 Hz; two
    // more frames are allowed, so 124 is the limit.
    EXPECT_LE(h.time.frameCount, 2 + 2 * 60 + 2) << "fails at its timeout, not later";
    EXPECT_GE(h.time.frameCount, 2 * 60);
}

TEST(ScenarioRunner, UiTargetsResolveThroughTheHookOrFailClearly) {
    {
        // No hooks are given here, so a step that needs the resolver fails instead of pressing at
        // some default point.
        Harness h(R"({"steps": [{"do": "press", "target": "Canvas/Play"}]})");
        EXPECT_EQ(h.Run(10), ScenarioRunner::Status::Failed);
        EXPECT_NE(h.runner->failure().find(
                      "step 0 (press): cannot find UI element \"Canvas/Play\": no UI resolver"),
                  std::string::npos)
            << h.runner->failure();
    }
    ScenarioRunner::Hooks hooks;
    hooks.resolveUiPoint = [](std::string_view path) -> std::optional<glm::vec2> {
        if (path == "Canvas/Play") return glm::vec2(12, 34);
        return std::nullopt;
    };
    {
        Harness h(
            R"({"steps": [{"do": "tap", "target": "Canvas/Play"}, {"do": "press", "target": "Canvas/Gone"}]})",
            hooks);
        // Targets are looked up when their step runs, not when the text is parsed: the tap has
        // sent its two events before the missing target fails.
        EXPECT_EQ(h.Run(10), ScenarioRunner::Status::Failed);
        ASSERT_EQ(h.input.events.size(), 2u);
        EXPECT_EQ(h.input.events[0].pixel, glm::vec2(12, 34));
        EXPECT_EQ(h.input.events[1].pixel, glm::vec2(12, 34));
        EXPECT_NE(h.runner->failure().find("step 1 (press): no UI element at path \"Canvas/Gone\""),
                  std::string::npos);
    }
}

TEST(ScenarioRunner, PanelWaitsEndOnASpawnLineOrTheProbe) {
    {
        Harness h(R"({"steps": [{"do": "wait", "panel": "WIN_PANEL"}, {"do": "key", "key": "a"}]})");
        h.Run(100, [&] {
            // Two near misses, the right panel with the wrong action and the right action with the
            // wrong panel, must not end the wait; the spawn at frame 30 does, and the key follows
            // at 31.
            if (h.time.frameCount == 10) engine::Trace::Emit("panel", "action", "clear", "name", "WIN_PANEL");
            if (h.time.frameCount == 20)
                engine::Trace::Emit("panel", "action", "spawn", "name", "SHOP_PANEL");
            if (h.time.frameCount == 30) engine::Trace::Emit("panel", "action", "spawn", "name", "WIN_PANEL");
        });
        ASSERT_EQ(h.input.events.size(), 2u);
        EXPECT_EQ(h.input.events[0].frame, 31);
    }
    {
        ScenarioRunner::Hooks hooks;
        bool open = false;
        hooks.isPanelOpen = [&open](std::string_view name) { return open && name == "FAIL_PANEL"; };
        Harness h(
            R"({"steps": [{"do": "wait", "panel": "FAIL_PANEL", "timeout": 1}, {"do": "key", "key": "a"}]})",
            hooks);
        // The flag turns true after frame 40's Advance, so the runner finds the panel open at 41,
        // well within the 60 frames of the timeout.
        h.Run(100, [&] { open = h.time.frameCount >= 40; });
        ASSERT_EQ(h.input.events.size(), 2u);
        EXPECT_EQ(h.input.events[0].frame, 41);
    }
}

TEST(ScenarioRunner, QuitStopsAndScreenshotsGoToTheHookOrAreSkipped) {
    std::vector<std::string> shots;
    ScenarioRunner::Hooks hooks;
    hooks.screenshot = [&shots](const std::filesystem::path& file) { shots.push_back(file.string()); };
    Harness h(
        R"({"steps": [{"do": "screenshot", "file": "one.png"}, {"do": "quit"}, {"do": "key", "key": "a"}]})",
        hooks);
    EXPECT_EQ(h.Run(10), ScenarioRunner::Status::Quit);
    EXPECT_EQ(shots, std::vector<std::string>{"one.png"});
    // The key step after the quit must not run, so no input arrives.
    EXPECT_TRUE(h.input.events.empty());

    Harness headless(R"({"steps": [{"do": "screenshot", "file": "two.png"}]})");
    // Without a screenshot hook the step is skipped with a warning and the scenario still
    // finishes.
    EXPECT_EQ(headless.Run(10), ScenarioRunner::Status::Finished);
    EXPECT_TRUE(
        headless.log.Contains(engine::LogLevel::Warning, "s.json: step 0: screenshot skipped (no window)"));
}

}  // namespace
