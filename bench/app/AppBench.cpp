// Headless frames of the program (empty scene against 2,000 objects) and trace writing against a
// plain snprintf + fwrite baseline, in the same run.
#include <benchmark/benchmark.h>

#include "bench/support/RatioReport.h"

#include <cstdio>
#include <map>

#include "app/DemoScenes.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/trace/Trace.h"
#include "engine/trace/TraceSources.h"
#include "engine/trace/TraceWriter.h"

using namespace engine;

namespace {

struct Spinner : Component {
    float speed = 30;
    // Scaling by deltaTime keeps the turn rate independent of the frame rate: at 1/60 s a frame,
    // 30 gives 0.5 per frame.
    void Update() override { transform().Rotate({0, speed * time().deltaTime, 0}); }
};

// Lays the objects out in 50 columns and 40 rows, so object 1234 stands at x 34, z 24. One in four
// turns, which makes 500 moving objects among 1,500 still ones.
void BuildCrowd(Scene& scene) {
    for (int i = 0; i < 2000; ++i) {
        auto& go = scene.CreateGameObject("prop");
        go.transform().SetPosition({float(i % 50), 0, float(i / 50)});
        auto& r = go.AddComponent<MeshRenderer>();
        r.primitive = PrimitiveType(i % kPrimitiveTypeCount);
        r.blobShadow = true;
        if (i % 4 == 0) go.AddComponent<Spinner>();
    }
}

// Both frame benchmarks share this setup and differ only in the scene loaded, so their ratio
// reflects the scene's content.
void RunScene(benchmark::State& state, const char* scene) {
    Debug::SetConsoleEnabled(false);
    World world;
    TraceSources sources(world);
    primal::DemoScenes::Register(world.sceneManager());
    world.sceneManager().RegisterScene("bench_crowd", BuildCrowd);
    world.sceneManager().LoadScene(scene);
    // Loading and first-frame work happen here, before the allocation scope opens, so that neither
    // the timing nor the count includes them.
    for (int i = 0; i < 3; ++i) world.RunFrame(1.f / 60);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) world.RunFrame(1.f / 60);
    state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
}

void BM_HeadlessFrameEmptyScene(benchmark::State& state) {
    RunScene(state, "test_empty");
}
BENCHMARK(BM_HeadlessFrameEmptyScene)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFrame2000Objects(benchmark::State& state) {
    RunScene(state, "bench_crowd");
}
BENCHMARK(BM_HeadlessFrame2000Objects)->Unit(benchmark::kMicrosecond);

constexpr int kLines = 100000;

void BM_Trace100kLines(benchmark::State& state) {
    Time time;
    Trace::SetTime(&time);
    std::uint64_t bytes = 0, allocs = 0;
    for (auto _ : state) {
        TraceWriter writer;
        std::string error;
        // After SkipWithError the loop must be left by hand, hence the break.
        if (!writer.Open("/dev/null", error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        Trace::SetWriter(&writer);
        // Sends one line through the new writer before counting starts, which keeps first-use
        // allocations out of the per-line figure.
        Trace::Emit("warmup", "n", 0);
        benchsupport::AllocationScope scope;
        for (int i = 0; i < kLines; ++i) {
            time.frameCount = i;
            time.time = time.realtimeSinceStartup = i / 60.0;
            Trace::Emit("bus", "name", "OnEnemyDied", "enemy", i & 31, "damage", 12.5f, "headShot",
                        (i & 1) != 0);
        }
        allocs += scope.Count();
        // The writer is local to this iteration, so the trace must let go of it before it is
        // destroyed. The clock is detached after the loop for the same reason.
        Trace::SetWriter(nullptr);
        bytes += writer.byteCount();
    }
    Trace::SetTime(nullptr);
    state.SetBytesProcessed(std::int64_t(bytes));
    // The count adds up over all iterations, so it is divided by iterations times lines.
    state.counters["allocs_per_line"] = double(allocs) / (double(state.iterations()) * kLines);
}
BENCHMARK(BM_Trace100kLines)->Unit(benchmark::kMillisecond);

// The baseline: the same lines formatted with snprintf and written with fwrite, one call each.
void BM_SnprintfFwrite100kLines(benchmark::State& state) {
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        std::FILE* out = std::fopen("/dev/null", "wb");
        char line[256];
        for (int i = 0; i < kLines; ++i) {
            // The line is far shorter than the buffer, so n is the full length and can be passed
            // to fwrite as it is.
            const int n = std::snprintf(
                line, sizeof line,
                "{\"frame\":%d,\"time\":%.4f,\"real\":%.4f,\"kind\":\"bus\",\"name\":\"OnEnemyDied\","
                "\"enemy\":%d,\"damage\":%g,\"headShot\":%s}\n",
                i, i / 60.0, i / 60.0, i & 31, 12.5, (i & 1) ? "true" : "false");
            std::fwrite(line, 1, std::size_t(n), out);
            bytes += std::uint64_t(n);
        }
        std::fclose(out);
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_SnprintfFwrite100kLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Pairs refer to benchmarks by name as strings, so renaming a function above means changing it
    // here too.
    return benchsupport::RunAndPrintRatios(argc, argv, {
        {"BM_HeadlessFrame2000Objects", "BM_HeadlessFrameEmptyScene"},
        {"BM_Trace100kLines", "BM_SnprintfFwrite100kLines"},
    });
}
