// The level scene's start (scope build and injection, templates, main UI) against an empty scene switch,
// and a bus event raised to the scene's real subscribers against the same number of bare handlers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/serial/Assets.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/core/LevelLifetimeScope.h"
#include "src/core/UISignals.h"
#include "src/ads/InternetRequireChecker.h"
#include "src/game/Install.h"
#include "src/ui/PanelKey.h"

namespace {

std::filesystem::path DataFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / "primal-spine-bench";
        std::filesystem::remove_all(path);
        engine::Application::SetPersistentDataPath(path);
        engine::PlayerPrefs::Load(path);
        // Scene starts are measured off the network: no connectivity probe.
        Manager::InternetRequireChecker::url.clear();
        return path;
    }();
    return folder;
}

void LoadAndStart(engine::World& world, const char* scene) {
    world.sceneManager().LoadScene(scene);
    world.RunFrame(1.f / 60);  // the switch
    world.RunFrame(1.f / 60);  // the first frame: entry points and the main UI
}

void BM_LevelSceneStart(benchmark::State& state) {
    DataFolder();
    engine::World world;
    Game::Install(world);
    LoadAndStart(world, "Level_01");  // templates and assets are built once per run
    for (auto _ : state) LoadAndStart(world, "Level_01");
    state.counters["roots"] = double(world.sceneManager().GetActiveScene().roots().size());
}
BENCHMARK(BM_LevelSceneStart)->Unit(benchmark::kMillisecond);

// The baseline: switching to an empty scene and running its first frame.
void BM_EmptySceneStart(benchmark::State& state) {
    engine::World world;
    world.sceneManager().RegisterScene("Empty", [](engine::Scene&) {});
    LoadAndStart(world, "Empty");
    for (auto _ : state) LoadAndStart(world, "Empty");
}
BENCHMARK(BM_EmptySceneStart)->Unit(benchmark::kMillisecond);

// A panel report every panel and the game flow listen to (none of them reacts to this key).
void BM_PanelReportToSceneSubscribers(benchmark::State& state) {
    DataFolder();
    engine::World world;
    Game::Install(world);
    LoadAndStart(world, "Level_01");
    auto* scope = world.FindObjectOfType<Manager::LevelLifetimeScope>();
    auto& ui = scope->container()->Resolve<Signals::UISignals>();
    benchsupport::AllocationScope allocations;
    for (auto _ : state) ui.OnPanelOpened.Invoke(UI::PanelKey::CURRENCY_ANIMATION);
    state.counters["handlers"] = double(ui.OnPanelOpened.Count());
    state.counters["allocs_per_raise"] = double(allocations.Count()) / double(state.iterations());
}
BENCHMARK(BM_PanelReportToSceneSubscribers);

struct Bare {
    int heard = 0;
    void On(UI::PanelKey) { ++heard; }
};

// The baseline: as many handlers as the scene has, that only count.
void BM_PanelReportToBareHandlers(benchmark::State& state) {
    DataFolder();
    std::size_t handlers = 0;
    {
        engine::World world;
        Game::Install(world);
        LoadAndStart(world, "Level_01");
        auto* scope = world.FindObjectOfType<Manager::LevelLifetimeScope>();
        handlers = scope->container()->Resolve<Signals::UISignals>().OnPanelOpened.Count();
    }
    std::vector<Bare> sinks(handlers);
    Signals::UISignals ui;
    for (auto& s : sinks) ui.OnPanelOpened.Add(&s, &Bare::On);
    for (auto _ : state) ui.OnPanelOpened.Invoke(UI::PanelKey::CURRENCY_ANIMATION);
    state.counters["handlers"] = double(handlers);
    benchmark::DoNotOptimize(sinks.data());
}
BENCHMARK(BM_PanelReportToBareHandlers);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsoleEnabled(false);
    if (std::getenv("PRIMAL_CONTENT_DIR") == nullptr) engine::Assets::SetContentRoot(PRIMAL_PROJECT_CONTENT);
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter {
        std::map<std::string, double> ns;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (auto& r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        if (!reporter.ns.count(a) || !reporter.ns.count(b) || reporter.ns[b] == 0) return;
        std::printf("ratio %s / %s = %.2f\n", a, b, reporter.ns[a] / reporter.ns[b]);
    };
    ratio("BM_LevelSceneStart", "BM_EmptySceneStart");
    ratio("BM_PanelReportToSceneSubscribers", "BM_PanelReportToBareHandlers");
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "primal-spine-bench", ec);
    return 0;
}
