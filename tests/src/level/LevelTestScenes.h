#pragma once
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

/// A level scene like Level_01 whose root holds `stages` combat stages without moves or targets and the
/// given extra fields on the LevelRoot component.
inline std::string StagesScene(const std::vector<std::string>& stageTypes, const std::string& rootFields = "") {
    std::string text = testsupport::ReadFile(testsupport::ContentDir() / "scenes/Level_01.json");
    std::string list;
    for (std::size_t i = 0; i < stageTypes.size(); ++i) {
        if (i > 0) list += ",\n";
        list += R"({"name": "Stage)" + std::to_string(i) + R"(", "components": [{"type": ")" + stageTypes[i] + R"("}]})";
    }
    const std::string oldStage = R"({"name": "Stage0", "components": [{"type": "BasicStageRoot"}]})";
    text.replace(text.find(oldStage), oldStage.size(), list);
    const std::string oldRoot = R"({"type": "LevelRoot"})";
    text.replace(text.find(oldRoot), oldRoot.size(), R"({"type": "LevelRoot")" + rootFields + "}");
    return text;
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
