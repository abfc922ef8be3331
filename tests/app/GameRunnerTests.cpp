/*
 * Runs the game loop headless in this process and checks it from outside and inside. Each test
 * fills a HeadlessRun's options and perhaps a scenario, calls Run, then reads the exit code, the
 * frame count or the trace lines. Scenes and components that a test needs are registered through
 * the setup callback, which gets the new world before the run's frames. Those components report
 * back through the log or a vector owned by the test, so such a vector must outlive the run.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Autoplay.h"
#include "app/GameRunner.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/app/HeadlessRun.h"
#include "tests/support/TestSupport.h"

using namespace primal;
using apptest::HeadlessRun;
using nlohmann::json;

namespace {

// A test scene with one component that logs when the escape key would matter: it logs on its first Update.
struct Greeter : engine::Component {
    void Update() override {
        // One line is enough: the wait step looks for it, and repeats would add entries to the
        // exact summary compared below.
        if (!greeted) engine::Debug::Log("greeter ready");
        greeted = true;
    }
    bool greeted = false;
};

TEST(GameRunner, HeadlessScenarioRunProducesTheExpectedTraceLines) {
    HeadlessRun run;
    run.options.scene = "test_room";
    run.Script(R"({"steps": [
        {"do": "wait", "trace": "scene", "name": "test_room", "timeout": 1},
        {"do": "wait", "trace": "log", "contains": "greeter ready", "timeout": 1},
        {"do": "tap", "point": [0.5, 0.5]},
        {"do": "key", "key": "escape", "after": 0.5}]})");
    const int code = run.Run([](engine::World& world) {
        world.sceneManager().RegisterScene("test_room", [](engine::Scene& scene) {
            scene.CreateGameObject("greeter").AddComponent<Greeter>();
        });
    });
    ASSERT_EQ(code, GameRunner::kExitOk);

    const auto lines = run.Lines();
    std::vector<std::string> summary;
    long lastFrame = -1;
    double lastTime = -1;
    for (const json& l : lines) {
        // Every line carries its frame and times, in order.
        ASSERT_TRUE(l["frame"].is_number_integer()) << l.dump();
        ASSERT_TRUE(l["time"].is_number()) << l.dump();
        ASSERT_TRUE(l["real"].is_number()) << l.dump();
        EXPECT_GE(l["frame"].get<long>(), lastFrame);
        EXPECT_GE(l["real"].get<double>(), lastTime);
        lastFrame = l["frame"];
        lastTime = l["real"];
        // The scenario's own story: the SDK's start-up lines and records are checked elsewhere.
        const std::string kind = l["kind"];
        // The text is read only for log lines; other kinds may have none, and a const json must
        // not be asked for a missing key.
        if (kind == "analytics" || (kind == "log" && l["text"] != "greeter ready")) continue;
        std::string s = l["kind"].get<std::string>();
        // The fixed key order builds the summary words: an input line with action "keydown" and
        // key "escape" becomes "input keydown escape", and a line with none of these keys, such as
        // the exit line, stays as its kind.
        for (const char* key : {"do", "name", "action", "text", "key"})
            if (l.contains(key)) s += std::string(" ") + l[key].get<std::string>();
        summary.push_back(s);
    }
    // The tap and the key step each show twice, once before the press and once before the release,
    // since the two halves are traced as separate actions.
    const std::vector<std::string> expected = {
        "scenario start",      "scenario wait",        "scene test_room",
        "scenario wait",       "log greeter ready",    "scenario tap",
        "input down",          "scenario tap",         "input up",
        "scenario key escape", "input keydown escape", "scenario key escape",
        "input keyup escape",  "scenario done",        "exit"};
    EXPECT_EQ(summary, expected);

    // The tap lands in the middle of the headless view (1080 × 2340).
    for (const json& l : lines) {
        if (l["kind"] == "input" && l["action"] == "down") {
            EXPECT_EQ(l["x"], 540);
            EXPECT_EQ(l["y"], 1170);
            EXPECT_EQ(l["finger"], 0);
        }
    }
    // The escape key waited half a second after the tap's release.
    double upAt = 0, keyAt = 0;
    for (const json& l : lines) {
        if (l["kind"] == "input" && l["action"] == "up") upAt = l["real"];
        if (l["kind"] == "input" && l["action"] == "keydown") keyAt = l["real"];
    }
    // The release and the key press both fall on frame boundaries, so the gap may be off by one 60
    // Hz frame; the tiny extra absorbs rounding.
    EXPECT_NEAR(keyAt - upAt, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(lines.back()["code"], 0);
}

TEST(GameRunner, StopsAfterFramesOrSecondsAndSeedsTheWorld) {
    {
        HeadlessRun run;
        run.options.frames = 120;
        run.options.seed = 7;
        std::uint64_t first = 0;
        // Drawing in the setup callback shows that the seed is set before it runs: the value must
        // equal the first draw of a fresh Random(7).
        ASSERT_EQ(run.Run([&first](engine::World& world) { first = world.random.NextU64(); }), 0);
        EXPECT_EQ(run.frames, 120);
        engine::Random expected(7);
        EXPECT_EQ(first, expected.NextU64());
    }
    {
        HeadlessRun run;
        run.options.seconds = 1.5;
        ASSERT_EQ(run.Run(), 0);
        // 1.5 s at 60 frames a second is 90 frames.
        EXPECT_EQ(run.frames, 90);
        EXPECT_NEAR(run.Lines().back()["real"].get<double>(), 1.5, 1e-3);
    }
}

// Separates two failures: a run that can't start gives kExitError, while a scenario that starts
// and then fails a step gives kExitScenarioFailed.
TEST(GameRunner, StartupErrorsAndScenarioFailuresGiveNonZeroExitCodes) {
    {
        HeadlessRun run;
        run.Script(R"({"steps": [{"do": "press"}]})");
        EXPECT_EQ(run.Run(), GameRunner::kExitError);
        // A press step with neither point nor target is refused before the first frame.
        EXPECT_EQ(run.frames, 0);
    }
    {
        HeadlessRun run;
        run.options.scene = "NoSuchScene";
        EXPECT_EQ(run.Run(), GameRunner::kExitError);
    }
    {
        HeadlessRun run;
        run.options.screenshotFile = (run.dir.path() / "x.png").string();
        EXPECT_EQ(run.Run(), GameRunner::kExitError) << "a screenshot needs a window";
    }
    {
        HeadlessRun run;
        run.options.traceFile = (run.dir.path() / "missing" / "t.jsonl").string();
        run.options.frames = 1;
        EXPECT_EQ(run.Run(), GameRunner::kExitError);
    }
    {
        HeadlessRun run;
        run.options.scene = "Demo";  // a scene without panels
        run.Script(R"({"steps": [{"do": "wait", "trace": "panel", "timeout": 0.5}]})");
        EXPECT_EQ(run.Run(), GameRunner::kExitScenarioFailed);
        // 0.5 s is 30 frames at 60 Hz; the limit of 40 leaves some slack.
        EXPECT_LE(run.frames, 40) << "fails at the timeout";
        const auto lines = run.Lines();
        bool failLine = false;
        for (auto& l : lines) failLine |= l["kind"] == "scenario" && l["do"] == "fail" && l["step"] == 0;
        EXPECT_TRUE(failLine);
        EXPECT_EQ(lines.back()["code"], GameRunner::kExitScenarioFailed);
    }
}

TEST(GameRunner, AutoplayCreatesTheBotInEveryLoadedSceneWhenTheGameProvidesOne) {
    std::vector<std::string> scenes;
    // The factory is held outside the run and captures a local by reference, so it is cleared
    // below before scenes goes away. The check in between is an EXPECT, which lets the clearing
    // happen even after a failure.
    Autoplay::SetBotFactory([&scenes](engine::Scene& scene) { scenes.push_back(scene.name()); });
    HeadlessRun run;
    run.options.scene = "Demo";
    run.options.autoplay = true;
    run.options.frames = 3;
    EXPECT_EQ(run.Run(), 0);
    Autoplay::SetBotFactory(nullptr);
    EXPECT_EQ(scenes, std::vector<std::string>{"Demo"});

    HeadlessRun without;
    without.options.autoplay = true;
    without.options.frames = 3;
    EXPECT_EQ(without.Run(), 0) << "no bot: plays on without one";
}

// Watches the engine's input system from inside the game.
struct InputProbe : engine::Component {
    // Set right after AddComponent and before the first Update, which uses it without a null
    // check.
    std::vector<std::string>* log = nullptr;
    void Update() override {
        const engine::Input& input = world().GetSystem<engine::Input>();
        for (const engine::Touch& t : input.touches())
            if (t.phase == engine::TouchPhase::Began)
                log->push_back("began " + std::to_string(t.fingerId) + " " +
                               std::to_string(int(t.position.x)) + "," + std::to_string(int(t.position.y)));
        if (input.GetKeyDown(engine::Key::Escape)) log->push_back("escape");
        const engine::Screen& screen = input.screen();
        // Written after the touch and escape checks, yet first in the expected log, because the
        // scenario waits two frames before its first input.
        if (!sized)
            log->push_back("screen " + std::to_string(screen.width()) + "x" +
                           std::to_string(screen.height()));
        sized = true;
    }
    bool sized = false;
};

void BuildUiRoom(engine::Scene& scene, std::vector<std::string>& log) {
    auto& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& play = scene.world().CreateGameObject("Play", &canvas.transform());
    auto& rect = engine::RectTransform::Ensure(play);
    // Equal minimum and maximum anchors pin the button to one point, so the size delta is its full
    // size; on a 1080 × 2340 screen that point is (540, 585).
    rect.SetAnchors({0.5f, 0.25f}, {0.5f, 0.25f});
    rect.SetSizeDelta({300, 100});
    play.AddComponent<engine::Image>();
    auto& button = play.AddComponent<engine::Button>();
    button.onClick.Add(&button, [&log] { log.push_back("clicked"); });
    scene.CreateGameObject("Probe").AddComponent<InputProbe>().log = &log;
}

TEST(GameRunner, ScenarioInputReachesTheEngineAndTargetsPressUIElementsByPath) {
    std::vector<std::string> log;
    HeadlessRun run;
    run.options.scene = "ui_room";
    run.Script(R"({"steps": [
        {"do": "wait", "frames": 2},
        {"do": "tap", "target": "Canvas/Play"},
        {"do": "key", "key": "escape"},
        {"do": "tap", "point": [0.1, 0.9], "finger": 3},
        {"do": "wait", "frames": 2}]})");
    const auto registerRoom = [&log](engine::World& world) {
        world.sceneManager().RegisterScene("ui_room",
                                           [&log](engine::Scene& scene) { BuildUiRoom(scene, log); });
    };
    ASSERT_EQ(run.Run(registerRoom), GameRunner::kExitOk);
    // The headless screen is the world's display; the button's centre is a quarter up the middle.
    EXPECT_EQ(log, (std::vector<std::string>{"screen 1080x2340", "began 0 540,585", "clicked", "escape",
                                             "began 3 108,2106"}));

    HeadlessRun missing;
    missing.options.scene = "ui_room";
    missing.Script(R"({"steps": [{"do": "tap", "target": "Canvas/Quit"}]})");
    log.clear();
    EXPECT_EQ(missing.Run(registerRoom), GameRunner::kExitScenarioFailed);
    bool named = false;
    for (const json& l : missing.Lines())
        named |= l["kind"] == "scenario" && l["do"] == "fail" &&
                 l["reason"].get<std::string>().find("Canvas/Quit") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
