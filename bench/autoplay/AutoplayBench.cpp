// A level scene played headless by the autoplay bot (simulated seconds per wall-clock second) and the
// level scene's load time, each against an empty scene in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/DemoScenes.h"
#include "bench/support/RatioReport.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/serial/Assets.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/game/Install.h"
#include "src/progression/LevelManager.h"

namespace {

// The level measured: the heaviest of the first block.
constexpr const char* kLevelScene = "Level_05";  // the most creatures of the first block
constexpr float kStep = 1.f / 60;

// A data folder of its own for the run, so the bench never touches a player's saved game.
struct BenchData {
    std::filesystem::path path;
    BenchData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "autoplay-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
        engine::Application::SetPersistentDataPath(path);
        engine::PlayerPrefs::Load(path);
    }
    ~BenchData() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const char* ContentDir() {
    const char* env = std::getenv("PRIMAL_CONTENT_DIR");
    return env != nullptr && *env != 0 ? env : PRIMAL_BENCH_CONTENT_DIR;
}

struct GameWorld {
    engine::World world;
    GameWorld() {
        engine::Debug::SetConsoleEnabled(false);
        engine::Assets::SetContentRoot(ContentDir());
        engine::Assets::SetStrict(false);
        primal::DemoScenes::Register(world.sceneManager());
        Game::Install(world);
        world.display = {1080, 1920};
        world.GetSystem<engine::Input>().screen().SetResolution(1080, 1920, 420);
        world.sceneManager().sceneLoaded.Add(this, [](engine::Scene& scene) { Game::AddAutoplayBot(scene); });
    }
    ~GameWorld() { world.sceneManager().sceneLoaded.RemoveAll(this); }
    bool Load(const char* scene) {
        Manager::LevelManager::temp_isLastLevelFail = false;
        if (!world.sceneManager().LoadScene(scene)) return false;
        world.RunFrame(kStep);  // the load takes effect at the end of this frame
        world.RunFrame(kStep);  // the scene's first frame
        return true;
    }
};

void Play(benchmark::State& state, const char* scene) {
    BenchData data;
    GameWorld game;
    if (!game.Load(scene)) {
        state.SkipWithError("the scene does not load");
        return;
    }
    for (int i = 0; i < 120; ++i) game.world.RunFrame(kStep);  // tapped to play, the fight under way
    for (auto _ : state) game.world.RunFrame(kStep);
    // Simulated seconds per wall-clock second.
    state.counters["sim_per_wall"] =
        benchmark::Counter(double(state.iterations()) * kStep, benchmark::Counter::kIsRate);
}

void BM_PlayEmptyScene(benchmark::State& state) {
    Play(state, "test_empty");
}
BENCHMARK(BM_PlayEmptyScene)->Unit(benchmark::kMicrosecond);

void BM_PlayLevelWithBot(benchmark::State& state) {
    Play(state, kLevelScene);
}
BENCHMARK(BM_PlayLevelWithBot)->Unit(benchmark::kMicrosecond);

void Load(benchmark::State& state, const char* scene) {
    BenchData data;
    GameWorld game;
    for (auto _ : state) {
        if (!game.Load(scene)) {
            state.SkipWithError("the scene does not load");
            return;
        }
    }
}

void BM_LoadEmptyScene(benchmark::State& state) {
    Load(state, "test_empty");
}
BENCHMARK(BM_LoadEmptyScene)->Unit(benchmark::kMillisecond);

void BM_LoadLevel(benchmark::State& state) {
    Load(state, kLevelScene);
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::RunAndPrintRatios(argc, argv, {
        {"BM_PlayLevelWithBot", "BM_PlayEmptyScene"},
        {"BM_LoadLevel", "BM_LoadEmptyScene"},
    });
}
