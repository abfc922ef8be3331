#pragma once
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/serial/Assets.h"
#include "engine/serial/SceneDocument.h"
#include "src/level/BasicStageRoot.h"
#include "src/level/LevelRoot.h"
#include "tests/src/core/LevelSceneFixture.h"

namespace leveltest {

/// The level scene's flow events, without the per-frame and UI news around them.
inline std::vector<std::string> FlowEvents(const flowtest::TraceLog& trace, std::size_t from = 0) {
    static const std::set<std::string> kFlow = {"StartLevel",     "OnStageStarted",         "OnLevelStarted",
                                                "OnStageSucceed", "OnLastEnemyKilledStage", "OnLastEnemyKilledLevel",
                                                "OnStageFailed",  "OnLevelFailed",          "OnLevelSucceed"};
    std::vector<std::string> out;
    for (const std::string& e : trace.Events(from))
        if (kFlow.count(e)) out.push_back(e);
    return out;
}

/// The test level scene with its root holding `stages` stages of the given types (no moves, no targets)
/// and the given extra fields on the LevelRoot component (written as `, "name": value`).
inline std::string StagesScene(const std::vector<std::string>& stageTypes, const std::string& rootFields = "") {
    auto scene = nlohmann::json::parse(testsupport::ReadFile(testsupport::ContentDir() / "scenes/TestLevel.json"));
    for (auto& root : scene["roots"]) {
        if (root["name"] != "LevelRoot") continue;
        auto component = nlohmann::json::parse("{\"type\": \"LevelRoot\", \"spawnPosition\": \"@LevelRoot/SpawnPoint\"" +
                                               rootFields + "}");
        root["components"] = nlohmann::json::array({component});
        auto children = nlohmann::json::array({{{"name", "SpawnPoint"}}});
        for (std::size_t i = 0; i < stageTypes.size(); ++i)
            children.push_back({{"name", "Stage" + std::to_string(i)}, {"components", {{{"type", stageTypes[i]}}}}});
        root["children"] = children;
    }
    return scene.dump();
}

inline std::string EmptyStagesScene(int stages, const std::string& rootFields = "") {
    return StagesScene(std::vector<std::string>(std::size_t(stages), "BasicStageRoot"), rootFields);
}

struct LevelFixture : flowtest::LevelSceneFixture {
    void RegisterText(const std::string& name, std::string text) {
        world.sceneManager().RegisterScene(name, [name, text](engine::Scene& scene) {
            auto doc = engine::Assets::LoadSceneText(text, name + ".json");
            ASSERT_TRUE(doc.ok()) << doc.errors.front().Text();
            doc.value->Build(scene);
        });
    }
    Level::LevelRoot& root() { return Resolve<Level::LevelRoot>(); }
    /// Frames until `event` was raised after `from` (at most `seconds` of 60 fps frames); true when it was.
    bool RunUntil(const std::string& event, std::size_t from, float seconds = 20) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (trace.Count(event, from) > 0) return true;
            Frame();
        }
        return trace.Count(event, from) > 0;
    }
    void RunSeconds(float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) Frame();
    }
};

}  // namespace leveltest
