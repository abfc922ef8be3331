// Saving and loading each of the four data assets (a filled, mid-game state), against the atomic write
// of the same bytes and the read and parse of the same file in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Debug.h"
#include "engine/storage/Application.h"
#include "engine/storage/AtomicFile.h"
#include "src/progression/DataAssets.h"
#include "src/progression/KillMission.h"
#include "src/progression/MoneyMission.h"

namespace {

// Measures what saving and loading four data assets costs on top of the plain file work beneath.
// Each benchmark calls Folder() first; once per process it creates a temporary directory named
// after the process id and points the persistent data path there, so the saves stay out of the
// usual place and parallel runs don't share files. The assets are filled once and picked by an
// index from 0 to 3, which also picks the label and ends the benchmark's name. From those names
// main pairs each asset's times with its baselines, prints one line per asset and deletes the
// folder.
std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() /
                 ("primal-progression-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        engine::Application::SetPersistentDataPath(f);
        return f;
    }();
    return folder;
}

// A player some hours in: money, parts, twenty charms, three missions.
Data::DataAssets& Assets() {
    // The assets are static and shared by all benchmarks. Loading writes into these same objects,
    // which is why the load benchmarks save first: the state read back is the one that was filled
    // in here.
    static Data::DataAssets assets = [] {
        Data::DataAssets a;
        a.gameData = std::make_shared<Data::GameData>();
        a.charmUnlockData = std::make_shared<Data::CharmUnlockData>();
        a.rewardedItemData = std::make_shared<Data::RewardedItemData>();
        a.missionData = std::make_shared<Data::MissionData>();
        a.gameData->currentWeapon = 4;
        a.gameData->activatedWeaponParts = {-1, 3, 2, 1, 0};
        a.gameData->currency = 123456;
        a.gameData->currentLevel = 33;
        a.gameData->lastBalloonPopupGameModePlayTime = Data::DateTime::Now();
        for (int i = 0; i < 20; ++i) a.charmUnlockData->unlockedCharmIndex.push_back(i);
        a.charmUnlockData->currentUsedCharmIndex = 7;
        a.rewardedItemData->rewardedStunCount = 2;
        for (int i = 0; i < 3; ++i) {
            auto m = std::make_shared<Mission::KillMission>();
            m->MissionText = "击败 12 Raptor";
            m->SetTargetCount(12);
            a.missionData->missions.currentMissions.push_back(m);
        }
        // A fourth entry of another class, so the saved list mixes mission types.
        a.missionData->missions.currentMissions.push_back(std::make_shared<Mission::MoneyMission>());
        return a;
    }();
    return assets;
}

// The index isn't checked and must be 0 to 3. The order has to match kNames, or a row would carry
// another asset's label.
Data::AutoSaveDataAsset& Asset(int which) {
    Data::DataAssets& a = Assets();
    Data::AutoSaveDataAsset* all[] = {a.gameData.get(), a.charmUnlockData.get(), a.rewardedItemData.get(),
                                      a.missionData.get()};
    return *all[which];
}

const char* kNames[] = {"GameData", "CharmUnlockData", "RewardedItemData", "MissionData"};

void BM_Save(benchmark::State& state) {
    Folder();
    Data::AutoSaveDataAsset& asset = Asset(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state) benchmark::DoNotOptimize(asset.Save());
}
// DenseRange registers the names BM_Save/0 to BM_Save/3, which main puts together again to find
// the results. The unit matters too: main prints the times as microseconds without converting.
BENCHMARK(BM_Save)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Baseline: the atomic write (temporary file, flush to disk, rename) of the same bytes.
void BM_AtomicWrite(benchmark::State& state) {
    Folder();
    Data::AutoSaveDataAsset& asset = Asset(static_cast<int>(state.range(0)));
    // Saving and reading the file back yields exactly the bytes a save writes, whatever the
    // format.
    asset.Save();
    const std::string bytes = engine::AtomicFile::Read(asset.fullSavePath()).content;
    // A file of its own, so the baseline never overwrites an asset's save.
    const auto path = Folder() / "baseline";
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state) benchmark::DoNotOptimize(engine::AtomicFile::Write(path, bytes));
}
BENCHMARK(BM_AtomicWrite)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    Folder();
    Data::AutoSaveDataAsset& asset = Asset(static_cast<int>(state.range(0)));
    // Makes sure the file exists even when a filter runs this benchmark alone. It comes before the
    // allocation scope, so only loads are counted.
    asset.Save();
    state.SetLabel(kNames[state.range(0)]);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) benchmark::DoNotOptimize(asset.Load());
    state.counters["allocs_per_load"] = double(allocations.Count()) / double(state.iterations());
}
BENCHMARK(BM_Load)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Baseline: reading the same file and parsing it, nothing assigned.
void BM_ReadParse(benchmark::State& state) {
    Folder();
    Data::AutoSaveDataAsset& asset = Asset(static_cast<int>(state.range(0)));
    asset.Save();
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state) {
        auto read = engine::AtomicFile::Read(asset.fullSavePath());
        // The last argument turns exceptions off: malformed text would give a discarded value
        // instead of a throw.
        benchmark::DoNotOptimize(engine::Json::parse(read.content, nullptr, false));
    }
}
BENCHMARK(BM_ReadParse)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// What a level-scene load costs: GameData loaded and saved back, the three others loaded.
void BM_ReloadAll(benchmark::State& state) {
    Folder();
    // All four files must be there before the first reload.
    for (int i = 0; i < 4; ++i) Asset(i).Save();
    for (auto _ : state) Assets().ReloadAll();
}
BENCHMARK(BM_ReloadAll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Keeps the engine's log lines out of the table, and their cost out of the timings.
    engine::Debug::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter {
        std::map<std::string, double> us;
        std::map<std::string, double> cpu;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (auto& r : runs) {
                // Stored as reported, with no unit factor, since the benchmarks here are all
                // registered in microseconds.
                us[r.benchmark_name()] = r.GetAdjustedRealTime();
                cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int i = 0; i < 4; ++i) {
        const std::string arg = "/" + std::to_string(i);
        auto get = [&](const std::map<std::string, double>& m, const char* name) {
            auto it = m.find(std::string(name) + arg);
            // Zero stands for a benchmark that didn't run. Without either baseline the asset's
            // line is dropped, which also avoids dividing by zero; a missing save or load shows as
            // 0.
            return it == m.end() ? 0.0 : it->second;
        };
        // Each figure is later divided by its baseline: a save of 300 us over a write of 250 us
        // prints 1.20 x.
        const double save = get(reporter.us, "BM_Save"), write = get(reporter.us, "BM_AtomicWrite");
        const double saveCpu = get(reporter.cpu, "BM_Save"), writeCpu = get(reporter.cpu, "BM_AtomicWrite");
        const double load = get(reporter.us, "BM_Load"), parse = get(reporter.us, "BM_ReadParse");
        // Wall time of a save is mostly the disk flush (and noisy on a shared disk); CPU time is ours.
        if (write > 0 && writeCpu > 0 && parse > 0)
            std::printf(
                "%-16s save %8.1f us wall (%.2f x atomic write), %6.1f us cpu (%.2f x); load %6.1f us (%.2f "
                "x "
                "read+parse)\n",
                kNames[i], save, save / write, saveCpu, saveCpu / writeCpu, load, load / parse);
    }
    // With an error code, a failed removal doesn't throw and the program still ends normally.
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    benchmark::Shutdown();
}
