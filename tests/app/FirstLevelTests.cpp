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
