// Loading the largest scene document: a generated scene of 2,000 objects (half of them prefab
// instances with overrides, references everywhere), against parsing the same text alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/serial/Assets.h"
#include "engine/serial/SceneDocument.h"
#include "tools/content-check/SampleTypes.h"

using namespace engine;

namespace {

// Generates a large JSON scene and times the stages that turn it into live objects: parsing alone,
// loading it as a checked document, building that document into a world, and the whole way from
// file to world. Two more benchmarks compare copying a prefab with copying a live object. All of
// them rely on Shared(), which once registers the component types, writes the prefab file and sets
// the content root, since the scene text refers to all of these. At the end main converts the
// times to one unit and prints throughput and ratios.
constexpr int kUnits = 400;  // five objects each

// The root and its four children make the five objects of a unit. "@Head" names an object inside
// the prefab, and "prefab:bench/unit" is this prefab itself, so loading it also covers a reference
// back to its own file.
const char* kUnitPrefab = R"({
  "name": "Unit",
  "components": [
    {"type": "SampleHealth", "maxHealth": 80, "kind": "RAPTOR", "tint": "#FF8040"},
    {"type": "SampleLink", "target": "@Head", "health": "@Head:SampleHealth", "spawn": "prefab:bench/unit"}
  ],
  "children": [
    {"name": "Head", "transform": {"position": [0, 1.6, 0]}, "components": [{"type": "SampleHealth", "maxHealth": 1}]},
    {"name": "Body", "transform": {"position": [0, 0.8, 0], "rotation": [0, 90, 0]}},
    {"name": "Tail", "transform": {"position": [0, 0.5, -1], "scale": 0.5}},
    {"name": "Gun", "active": false}
  ]
})";

/// The scene text, about 200 KB.
std::string BigScene() {
    std::string s = "{\"roots\": [\n";
    for (int i = 0; i < kUnits; ++i) {
        std::string name = "Unit";
        name += std::to_string(i);
        // Units fill rows of 20: unit 45 stands at x = 5, z = 2.
        std::string position = "[";
        position += std::to_string(i % 20);
        position += ", 0, ";
        position += std::to_string(i / 20);
        position += "]";
        // The comma goes before every entry but the first, because JSON allows none after the
        // last.
        if (i > 0) s += ",\n";
        // Odd units are prefab instances with overrides, even ones are written out in full. An
        // instance targets the unit before it, which is always a written-out one: Unit1 gets
        // maxHealth 11 and points to @Unit0.
        if (i % 2 == 1) {
            s += "{\"prefab\": \"bench/unit\", \"name\": \"" + name +
                 "\", \"transform\": {\"position\": " + position +
                 "}, \"overrides\": {\"SampleHealth\": {\"maxHealth\": " + std::to_string(10 + i) +
                 "}, \"SampleLink\": {\"target\": \"@Unit" + std::to_string(i - 1) + "\"}}}";
            continue;
        }
        // References inside a written-out unit carry its name, such as @Unit4/Head, because each
        // unit has a child called Head and the bare name would not tell them apart.
        s += "{\"name\": \"" + name + "\", \"tag\": \"Enemy\", \"transform\": {\"position\": " + position +
             ", \"rotation\": [0, " + std::to_string(i % 360) + ", 0]}, \"components\": [" +
             "{\"type\": \"SampleHealth\", \"maxHealth\": " + std::to_string(10 + i) +
             ", \"kind\": \"BEETLE\", \"tint\": [1, 0.5, 0.25, 1]}, " +
             "{\"type\": \"SampleLink\", \"target\": \"@" + name + "/Head\", \"health\": \"@" + name +
             "/Head:SampleHealth\", \"points\": [\"@" + name + "/Head\", \"@" + name + "/Body\"]" +
             (i > 0 ? ", \"spawnHealth\": \"prefab:bench/unit\"" : "") + "}], \"children\": [" +
             "{\"name\": \"Head\", \"components\": [{\"type\": \"SampleHealth\", \"maxHealth\": 5}]}, " +
             "{\"name\": \"Body\"}, {\"name\": \"Tail\"}, {\"name\": \"Gun\", \"active\": false}]}";
    }
    return s + "\n]}\n";
}

struct Fixture {
    std::filesystem::path root;
    std::string scene;
    Fixture() {
        Debug::SetConsoleEnabled(false);
        // The types come before any loading, since the prefab and the scene name SampleHealth and
        // SampleLink in their components.
        contentcheck::RegisterSampleTypes(TypeRegistry::Global());
        root = std::filesystem::temp_directory_path() / "primal-serial-bench";
        std::filesystem::create_directories(root / "prefabs" / "bench");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it. The path below prefabs gives the name bench/unit.
        std::ofstream(root / "prefabs" / "bench" / "unit.json") << kUnitPrefab;
        Assets::SetContentRoot(root);
        scene = BigScene();
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void SetThroughput(benchmark::State& state, std::size_t bytes) {
    // The library wants the bytes of the whole run, not of one iteration, and divides by the time
    // itself.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Baseline: nlohmann's parser alone, the floor of any JSON loader.
void BM_ParseJsonOnly(benchmark::State& state) {
    const std::string& text = Shared().scene;
    // The parsed tree is destroyed within the iteration, so freeing it is part of the time.
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
    SetThroughput(state, text.size());
}
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond);

// Parse, expand prefab instances, fill prototypes, check every reference.
void BM_LoadSceneDocument(benchmark::State& state) {
    const std::string& text = Shared().scene;
    std::size_t objects = 0;
    for (auto _ : state) {
        auto result = Assets::LoadSceneText(text, "scenes/big.json");
        // A load with errors ends the benchmark with the first message, so no time is reported for
        // a scene that didn't load.
        if (!result.ok()) {
            state.SkipWithError(result.errors.front().Text().c_str());
            return;
        }
        objects = result.value->objectCount();
    }
    SetThroughput(state, text.size());
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadSceneDocument)->Unit(benchmark::kMillisecond);

// Building the loaded document into a scene: objects, component copies, references, hooks, Awake.
void BM_BuildScene(benchmark::State& state) {
    // Loaded once outside the loop: the iterations build the same document again and again, and
    // parsing stays out of the figure.
    auto result = Assets::LoadSceneText(Shared().scene, "scenes/big.json");
    if (!result.ok()) {
        state.SkipWithError(result.errors.front().Text().c_str());
        return;
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each build gets an empty world, so objects don't pile up. Creating and destroying it
        // happens with the clock stopped.
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        benchsupport::AllocationScope scope;
        result.value->Build(world->sceneManager().GetActiveScene());
        // Overwritten on each pass, so the counter shows the last build alone and is divided by
        // objects, not iterations: 10,000 allocations for 2,000 objects would print 5.
        allocations = scope.Count();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(result.value->objectCount());
    state.counters["allocs_per_object"] =
        static_cast<double>(allocations) / static_cast<double>(result.value->objectCount());
}
BENCHMARK(BM_BuildScene)->Unit(benchmark::kMillisecond);

// The whole path a level load takes: file, parse, check, build (cache cleared each time).
void BM_LoadSceneFileAndBuild(benchmark::State& state) {
    const Fixture& fixture = Shared();
    std::filesystem::create_directories(fixture.root / "scenes");
    // The file is written before the loop; BuildScene later finds it by the name "big" under the
    // content root.
    std::ofstream(fixture.root / "scenes" / "big.json") << fixture.scene;
    for (auto _ : state) {
        state.PauseTiming();
        Assets::Clear();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        const ContentErrors errors = Assets::BuildScene("big", world->sceneManager().GetActiveScene());
        if (!errors.empty()) {
            state.SkipWithError(errors.front().Text().c_str());
            return;
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    // Counts the scene text only, not the prefab file.
    SetThroughput(state, fixture.scene.size());
}
BENCHMARK(BM_LoadSceneFileAndBuild)->Unit(benchmark::kMillisecond);

// A prefab instance against a copy of an equal live tree: the template adds nothing per copy.
void BM_InstantiatePrefab(benchmark::State& state) {
    // Called for its setup alone; without it GetPrefab would have no content root and no
    // registered types.
    Shared();
    World world;
    PrefabRef unit = Assets::GetPrefab("bench/unit");
    for (auto _ : state) {
        GameObject* copy = unit.Instantiate(world);
        state.PauseTiming();
        world.Destroy(copy);
        // A frame of zero length follows Destroy, clearing up between copies without advancing
        // time. The live-object benchmark pauses and cleans up the same way, so the overhead of
        // that weighs on both sides of the ratio.
        world.RunFrame(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiatePrefab)->Unit(benchmark::kMicrosecond);

void BM_InstantiateLiveObject(benchmark::State& state) {
    Shared();
    World world;
    // Made from the same prefab, so both benchmarks copy equal trees. It stays alive through the
    // loop; only the copies are destroyed.
    GameObject* original = Assets::GetPrefab("bench/unit").Instantiate(world);
    for (auto _ : state) {
        GameObject& copy = world.Instantiate(*original);
        state.PauseTiming();
        world.Destroy(&copy);
        world.RunFrame(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateLiveObject)->Unit(benchmark::kMicrosecond);

}  // namespace

// Ratios between figures of the same run, printed after the table.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter {
        std::map<std::string, double> ns;
        void ReportRuns(const std::vector<Run>& runs) override {
            // Brings all times to nanoseconds, since the ratios mix units: 1.5 ms is stored as
            // 1.5e6, 2 us as 2000.
            for (auto& r : runs)
                ns[r.benchmark_name()] =
                    r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond   ? 1e6
                                               : r.time_unit == benchmark::kMicrosecond ? 1e3
                                                                                        : 1);
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        if (!reporter.ns.count(a) || !reporter.ns.count(b) || reporter.ns[b] == 0) return;
        std::printf("ratio %s / %s = %.2f\n", a, b, reporter.ns[a] / reporter.ns[b]);
    };
    // If a filter left out every benchmark that needs the fixture, it is built here for its size.
    const double bytes = static_cast<double>(Shared().scene.size());
    for (const char* name : {"BM_ParseJsonOnly", "BM_LoadSceneDocument", "BM_LoadSceneFileAndBuild"}) {
        if (!reporter.ns.count(name)) continue;
        const double ms = reporter.ns[name] / 1e6;
        // The size is in units of 1024 bytes, the rate in millions of bytes: 200,000 bytes in 2 ms
        // print as 195 KB and 100.0 MB/s.
        std::printf("%s: %.2f ms for %.0f KB = %.1f MB/s\n", name, ms, bytes / 1024,
                    bytes / 1e6 / (ms / 1e3));
    }
    ratio("BM_LoadSceneDocument", "BM_ParseJsonOnly");
    ratio("BM_LoadSceneFileAndBuild", "BM_ParseJsonOnly");
    // A value near 1 means that copying from a prefab costs about as much as copying a live
    // object.
    ratio("BM_InstantiatePrefab", "BM_InstantiateLiveObject");
    benchmark::Shutdown();
    return 0;
}
