// The first level played headless from a scenario of plain touches: one run wins it, one lets the
// enemies through and tries again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/HeadlessRun.h"

using apptest::HeadlessRun;
using nlohmann::json;

namespace {

struct FirstLevelRun {
    testsupport::LocalHttpServer online;  // the connectivity probe answers
    HeadlessRun run;
    std::vector<json> lines;
    int code = -1;

    explicit FirstLevelRun(const std::string& steps) {
        run.options.probeUrl = online.Url("/hello");
        run.Script(R"({"steps": [)" + steps + "]}");
        code = run.Run();
        lines = run.Lines();
    }
    std::vector<std::string> Events(const std::vector<std::string>& names) const {
        std::vector<std::string> out;
        for (const json& l : lines)
            if (l["kind"] == "bus")
                for (const std::string& n : names)
                    if (l["name"] == n) out.push_back(n);
        return out;
    }
    std::vector<std::string> Scenes() const {
        std::vector<std::string> out;
        for (const json& l : lines)
            if (l["kind"] == "scene") out.push_back(l["name"]);
        return out;
    }
    int SavedLevel() const {
        const json save = json::parse(testsupport::ReadFile(std::filesystem::path(run.options.dataDir) / "Data.GameData"));
        return save.value("currentLevel", -1);
    }
};

// Taps where the first level's raptors come from: each stage's creatures walk straight at the player,
// so each keeps its bearing on the screen (the first stage's two at a quarter and three quarters of the
// width, the second's three at a fifth, the middle and four fifths), at head height. Every step is a
// tap a frame long; the pistol fires once per tap.
std::string TapsAtTheRaptors(double seconds) {
    std::string steps;
    const double xs[] = {0.25, 0.74, 0.25, 0.74, 0.19, 0.5, 0.81};
    int i = 0;
    for (double t = 0; t < seconds; t += 0.3, ++i) {
        if (!steps.empty()) steps += ",";
        steps += R"({"do": "tap", "point": [)" + std::to_string(xs[i % 7]) + R"(, 0.5], "after": 0.28})";
    }
    return steps;
}

TEST(FirstLevel, ScriptedTouchesWinItAndTheCounterIsSaved) {
    FirstLevelRun level(R"({"do": "wait", "trace": "scene", "name": "Level_01", "timeout": 5},
        {"do": "tap", "point": [0.5, 0.5], "after": 0.5},)" +
                        TapsAtTheRaptors(60) + R"(, {"do": "quit"})");
    ASSERT_EQ(level.code, 0);
    EXPECT_EQ(level.Events({"OnPlayerTapPlay", "OnStageSucceed", "OnLevelSucceed"}),
              (std::vector<std::string>{"OnPlayerTapPlay", "OnStageSucceed", "OnStageSucceed", "OnLevelSucceed"}));
    EXPECT_EQ(level.SavedLevel(), 1);
}

TEST(FirstLevel, EnemiesThatReachThePlayerFailItAndTryAgainReloadsTheSameScene) {
    FirstLevelRun level(R"({"do": "wait", "trace": "scene", "name": "Level_01", "timeout": 5},
        {"do": "tap", "point": [0.95, 0.95], "after": 0.5},
        {"do": "wait", "panel": "FAIL_PANEL", "timeout": 60},
        {"do": "tap", "target": "UIRoot(Clone)/Layer15/FailPanel/TryAgain", "after": 0.5},
        {"do": "wait", "trace": "scene", "name": "Level_01", "timeout": 5},
        {"do": "quit", "after": 0.5})");
    ASSERT_EQ(level.code, 0);
    EXPECT_EQ(level.Events({"OnStageFailed", "OnTryAgainClick", "OnLevelFailed", "OnLevelSucceed"}),
              (std::vector<std::string>{"OnStageFailed", "OnTryAgainClick", "OnLevelFailed"}));
    EXPECT_EQ(level.Scenes(), (std::vector<std::string>{"Loader", "Level_01", "Level_01"}));
    EXPECT_EQ(level.SavedLevel(), 0);
}

}  // namespace
