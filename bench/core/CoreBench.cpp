// Event raise, the update loop and routine resumption against plain baselines in the same run.
#include <benchmark/benchmark.h>

#include "bench/support/RatioReport.h"

#include <boost/signals2.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// The three raise benchmarks all end in this same addition, so their times differ by the way the
// call is delivered.
struct Sink {
    int total = 0;
    void OnValue(int v) { total += v; }
};

void BM_EventRaise8(benchmark::State& state) {
    Sink sinks[8];
    Event<int> e;
    for (auto& s : sinks) e.Add(&s, &Sink::OnValue);
    // Opened after the handlers are added, so the count covers raising alone.
    benchsupport::AllocationScope allocations;
    for (auto _ : state) e.Invoke(1);
    state.counters["allocs_per_raise"] = double(allocations.Count()) / double(state.iterations());
    // Reading a total afterwards keeps the compiler from dropping the additions as unused.
    benchmark::DoNotOptimize(sinks[0].total);
}
BENCHMARK(BM_EventRaise8);

void BM_Signals2Raise8(benchmark::State& state) {
    Sink sinks[8];
    boost::signals2::signal<void(int)> sig;
    // The lambdas hold references to the sinks, which are declared before the signal and so
    // outlive it.
    for (auto& s : sinks) sig.connect([&s](int v) { s.OnValue(v); });
    for (auto _ : state) sig(1);
    benchmark::DoNotOptimize(sinks[0].total);
}
BENCHMARK(BM_Signals2Raise8);

// The floor for calling eight handlers through type-erased functions, with no connection handling.
void BM_StdFunctionLoop8(benchmark::State& state) {
    Sink sinks[8];
    std::vector<std::function<void(int)>> fns;
    for (auto& s : sinks) fns.emplace_back([&s](int v) { s.OnValue(v); });
    for (auto _ : state)
        for (auto& f : fns) f(1);
    benchmark::DoNotOptimize(sinks[0].total);
}
BENCHMARK(BM_StdFunctionLoop8);

// The work per object is kept tiny, so that the frame time shows the cost of the update loop
// itself.
struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += time().deltaTime; }
};

void BM_Frame1000Objects(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) world.CreateGameObject("o").AddComponent<Spinner>();
    // Two frames run first, so that work done once for new components is neither timed nor
    // counted.
    world.RunFrame(1.f / 60);
    world.RunFrame(1.f / 60);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) world.RunFrame(1.f / 60);
    state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
}
BENCHMARK(BM_Frame1000Objects);

// The baseline: the same components updated by a bare loop of virtual calls.
void BM_VirtualLoop1000(benchmark::State& state) {
    // The world still owns the components here, but RunFrame is not called.
    World world;
    std::vector<Component*> items;
    for (int i = 0; i < 1000; ++i) items.push_back(&world.CreateGameObject("o").AddComponent<Spinner>());
    for (auto _ : state) {
        for (Component* c : items) c->Update();
        // Forces the written angles out to memory, so the updates cannot be optimised away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VirtualLoop1000);

// The routine never ends, so the number of waiting routines stays at 10,000 for the whole run.
struct Waiter : Component {
    long resumed = 0;
    Routine Loop() {
        for (;;) {
            co_await WaitForSeconds{0};
            ++resumed;
        }
    }
};

void BM_Resume10000Routines(benchmark::State& state) {
    World world;
    auto& w = world.CreateGameObject("w").AddComponent<Waiter>();
    for (int i = 0; i < 10000; ++i) w.StartRoutine(w.Loop());
    // One untimed frame brings the newly started routines into their steady wait.
    world.RunFrame(1.f / 60);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) world.RunFrame(1.f / 60);
    state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
    // Rate and invert together give time divided by count, in seconds. A frame of 1 ms over 10,000
    // routines is 100 ns, shown as 100n. This counts one resumption per routine and frame.
    state.counters["ns_per_routine"] = benchmark::Counter(double(state.iterations()) * 10000,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Resume10000Routines);

}  // namespace

// Ratios between figures of the same run, printed after the table.
int main(int argc, char** argv) {
    // In each pair the first time is divided by the second. Routine resumption has no baseline
    // here and is reported by its counters.
    return benchsupport::RunAndPrintRatios(argc, argv, {
        {"BM_Signals2Raise8", "BM_EventRaise8"},
        {"BM_EventRaise8", "BM_StdFunctionLoop8"},
        {"BM_Frame1000Objects", "BM_VirtualLoop1000"},
    });
}
