/*
 * Runs a small world with TraceSources attached and checks which events become trace lines and
 * what clock values they carry. The collector outlives the sources, so it would also catch lines
 * emitted after they are gone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/trace/TraceSources.h"
#include "tests/engine/trace/TraceCollector.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using nlohmann::json;

namespace {

TEST(TraceSources, SceneLoadsLogLinesAndTimeScaleChangesBecomeLinesWithTheWorldsClock) {
    testsupport::LogCapture quiet;
    World world;
    world.sceneManager().RegisterScene("Arena", [](Scene& scene) { scene.CreateGameObject("floor"); });
    tracetest::TraceCollector collector;
    {
        TraceSources sources(world);
        world.RunFrame(0.5f);
        world.sceneManager().LoadScene("Arena");
        world.RunFrame(0.25f);
        Debug::LogWarning("low \"ammo\"");
        world.time.SetTimeScale(0.1f);
        world.time.SetTimeScale(0.1f);  // unchanged: no line
    }
    Debug::Log("after the sources are gone");
    world.time.SetTimeScale(1);

    std::vector<json> lines;
    for (auto& l : collector.lines) lines.push_back(json::parse(l));
    // The three are the scene load, the warning and the first time scale change. The repeated
    // scale, and the log and scale reset after the inner scope, must add nothing.
    ASSERT_EQ(lines.size(), 3u) << collector.lines.back();
    EXPECT_EQ(lines[0]["kind"], "scene");
    EXPECT_EQ(lines[0]["name"], "Arena");
    // LoadScene is called after frame 1, but the load happens in the next RunFrame, hence frame 2
    // and a real time of 0.5 + 0.25 = 0.75.
    EXPECT_EQ(lines[0]["frame"], 2);
    EXPECT_NEAR(lines[0]["real"].get<double>(), 0.75, 1e-4);
    EXPECT_EQ(lines[1]["kind"], "log");
    EXPECT_EQ(lines[1]["level"], "warning");
    EXPECT_EQ(lines[1]["text"], "low \"ammo\"");
    EXPECT_EQ(lines[2]["kind"], "timescale");
    EXPECT_NEAR(lines[2]["scale"].get<double>(), 0.1, 1e-6);
    EXPECT_EQ(lines[2]["frame"], 2);
}

}  // namespace
