#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Autoplay.h"
#include "app/GameRunner.h"
#include "engine/core/World.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using namespace primal;
using nlohmann::json;

namespace {

struct HeadlessRun {
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    AppOptions options;

    HeadlessRun() {
        options.headless = true;
        options.dataDir = (dir.path() / "data").string();
        options.traceFile = (dir.path() / "trace.jsonl").string();
    }
    void Script(const std::string& text) {
        testsupport::WriteFile(dir.path() / "scenario.json", text);
        options.scenarioFile = (dir.path() / "scenario.json").string();
    }
    int Run(const std::function<void(engine::World&)>& setup = {}) {
        GameRunner runner(options, nullptr);
        runner.onWorldCreated = setup;
        const int code = runner.Run();
        frames = runner.framesRun();
        return code;
    }
    std::vector<json> Lines() const {
        std::vector<json> out;
        std::istringstream in(testsupport::ReadFile(options.traceFile));
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }
    long frames = 0;
};

// A test scene with one component that logs when the escape key would matter: it logs on its first Update.
struct Greeter : engine::Component {
    void Update() override {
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
        std::string s = l["kind"].get<std::string>();
        for (const char* key : {"do", "name", "action", "text", "key"})
            if (l.contains(key)) s += std::string(" ") + l[key].get<std::string>();
        summary.push_back(s);
    }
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
    EXPECT_NEAR(keyAt - upAt, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(lines.back()["code"], 0);
}

TEST(GameRunner, StopsAfterFramesOrSecondsAndSeedsTheWorld) {
    {
        HeadlessRun run;
        run.options.frames = 120;
        run.options.seed = 7;
        std::uint64_t first = 0;
        ASSERT_EQ(run.Run([&first](engine::World& world) { first = world.random.NextU64(); }), 0);
        EXPECT_EQ(run.frames, 120);
        engine::Random expected(7);
        EXPECT_EQ(first, expected.NextU64());
    }
    {
        HeadlessRun run;
        run.options.seconds = 1.5;
        ASSERT_EQ(run.Run(), 0);
        EXPECT_EQ(run.frames, 90);
        EXPECT_NEAR(run.Lines().back()["real"].get<double>(), 1.5, 1e-3);
    }
}

TEST(GameRunner, StartupErrorsAndScenarioFailuresGiveNonZeroExitCodes) {
    {
        HeadlessRun run;
        run.Script(R"({"steps": [{"do": "press"}]})");
        EXPECT_EQ(run.Run(), GameRunner::kExitError);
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
        run.Script(R"({"steps": [{"do": "wait", "trace": "panel", "timeout": 0.5}]})");
        EXPECT_EQ(run.Run(), GameRunner::kExitScenarioFailed);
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
    Autoplay::SetBotFactory([&scenes](engine::Scene& scene) { scenes.push_back(scene.name()); });
    HeadlessRun run;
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

}  // namespace
