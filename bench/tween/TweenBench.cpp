// One frame of 10,000 running move tweens against a hand-written loop doing the same interpolation
// (OutQuad, endless restart loops, world positions) over raw pointers and over Refs, plus the churn of
// creating and finishing tweens.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/detail/InlineFunction.h"

using namespace engine;

namespace {

constexpr int kTweens = 10000;
constexpr float kDelta = 1.f / 60;

std::vector<Transform*> MakeTransforms(World& world) {
    std::vector<Transform*> out;
    out.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) out.push_back(&world.CreateGameObject("o").transform());
    return out;
}

// End points form a 100 by 100 grid at depth 5. The integer division picks the row, so i = 250
// gives (50, 2, 5).
glm::vec3 EndOf(int i) {
    return {float(i % 100), float(i / 100), 5.f};
}
// Durations spread over 1 to 3 s so loops restart on different frames.
float DurationOf(int i) {
    // i = 150 gives 1 + 50 / 100... that is, 1 + 150 / 100 = 2.5 s; the longest is 2.99 s, at i =
    // 199.
    return 1.f + float(i % 200) / 100.f;
}

void BM_TweenSystem10000Moves(benchmark::State& state) {
    World world;
    auto transforms = MakeTransforms(world);
    auto& tweens = world.GetSystem<TweenSystem>();
    tweens.SetCapacity(kTweens, 16);
    // Endless loops keep all the tweens running for the whole measurement, which ns_per_tween
    // relies on when it divides by kTweens.
    for (int i = 0; i < kTweens; ++i) tweens.Move(*transforms[i], EndOf(i), DurationOf(i)).SetLoops(-1);
    // Two updates run before the allocation count starts, so work done only on a tween's first
    // steps stays out of the figure.
    tweens.Update(kDelta, kDelta);
    tweens.Update(kDelta, kDelta);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        tweens.Update(kDelta, kDelta);
        // Makes the compiler treat the written positions as observed, so it can't drop or merge
        // the stores of successive frames.
        benchmark::ClobberMemory();
    }
    // The right side is evaluated before the counter map inserts its new entry, so that insertion
    // isn't counted.
    state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
    // The rate is tweens per second and kInvert turns it into seconds per tween: 100 frames in
    // 0.01 s are 1,000,000 tween steps, so 1e-8 s, or 10 ns.
    state.counters["ns_per_tween"] = benchmark::Counter(
        double(state.iterations()) * kTweens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(transforms[0]->position());
}
BENCHMARK(BM_TweenSystem10000Moves)->Repetitions(7);

// The baseline: the same interpolation written by hand over raw pointers.
void BM_HandLoop10000Moves(benchmark::State& state) {
    World world;
    auto transforms = MakeTransforms(world);
    // Holds the change instead of the end point, so a frame needs only one multiply and add per
    // axis.
    struct Item {
        Transform* transform;
        glm::vec3 start, change;
        float elapsed, duration;
    };
    std::vector<Item> items;
    items.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        const glm::vec3 start = transforms[i]->position();
        items.push_back({transforms[i], start, EndOf(i) - start, 0, DurationOf(i)});
    }
    for (auto _ : state) {
        for (Item& item : items) {
            item.elapsed += kDelta;
            // Subtracting the duration, where a reset to zero would lose the overshoot, keeps the
            // loop in time: 1.01 s of a 1 s loop goes on at 0.01 s. One subtraction is enough
            // because a step of 1/60 s is far below the shortest duration of 1 s.
            if (item.elapsed >= item.duration) item.elapsed -= item.duration;
            const float u = item.elapsed / item.duration;
            // u * (2 - u) is OutQuad, fast at first and slow at the end: halfway through the time,
            // u = 0.5 gives 0.75 of the way.
            item.transform->SetPosition(item.start + item.change * (u * (2 - u)));
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_tween"] = benchmark::Counter(
        double(state.iterations()) * kTweens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(transforms[0]->position());
}
BENCHMARK(BM_HandLoop10000Moves)->Repetitions(7);

// The same loop holding Ref<Transform>, as references kept across frames must be; it pays the same
// liveness check per object as the tweens do.
void BM_RefHandLoop10000Moves(benchmark::State& state) {
    World world;
    auto transforms = MakeTransforms(world);
    struct Item {
        Ref<Transform> transform;
        glm::vec3 start, change;
        float elapsed, duration;
    };
    std::vector<Item> items;
    items.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        const glm::vec3 start = transforms[i]->position();
        items.push_back({transforms[i], start, EndOf(i) - start, 0, DurationOf(i)});
    }
    for (auto _ : state) {
        for (Item& item : items) {
            Transform* t = item.transform.Get();
            // Nothing is destroyed during the run, so this branch adds the cost of the check
            // without reducing the work done.
            if (t == nullptr) continue;
            item.elapsed += kDelta;
            if (item.elapsed >= item.duration) item.elapsed -= item.duration;
            const float u = item.elapsed / item.duration;
            t->SetPosition(item.start + item.change * (u * (2 - u)));
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(transforms[0]->position());
}
BENCHMARK(BM_RefHandLoop10000Moves)->Repetitions(7);

// Steady churn: 100 tweens with a completion callback created and finished every frame.
void BM_CreateAndFinish100Tweens(benchmark::State& state) {
    World world;
    auto& tweens = world.GetSystem<TweenSystem>();
    tweens.SetCapacity(512, 16);
    std::vector<Transform*> transforms;
    for (int i = 0; i < 100; ++i) transforms.push_back(&world.CreateGameObject("o").transform());
    int completed = 0;
    // One frame of churn. A step of about 0.0167 s is longer than the 0.01 s duration, so the
    // single Update carries each new tween past its end and the next frame starts afresh.
    auto frame = [&] {
        for (int i = 0; i < 100; ++i)
            tweens.Move(*transforms[i], EndOf(i), 0.01f).SetEase(Ease::OutBack).OnComplete([&completed, i] {
                completed += i;
            });
        tweens.Update(kDelta, kDelta);
    };
    // Two unmeasured frames let the tween storage and callbacks settle before the counts start.
    frame();
    frame();
    benchsupport::AllocationScope allocations;
    // The heap count is a running total, so its value here is subtracted after the loop to leave
    // only the callbacks boxed by the measured frames.
    const std::size_t boxedBefore = detail::InlineFunctionHeapAllocations();
    for (auto _ : state) frame();
    state.counters["allocs_per_tween"] = double(allocations.Count()) / double(state.iterations() * 100);
    state.counters["boxed_callbacks"] = double(detail::InlineFunctionHeapAllocations() - boxedBefore);
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_CreateAndFinish100Tweens);

}  // namespace

// Ratios and per-tween figures of the same run (fastest repetitions), printed after the table.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter {
        std::map<std::string, double> ns;
        std::map<std::string, std::map<std::string, double>> counters;
        void ReportRuns(const std::vector<Run>& runs) override {
            // The fastest repetition of each is the one least disturbed by other work on the machine.
            for (auto& r : runs) {
                // Repetitions also produce aggregate rows such as mean and standard deviation. A
                // deviation is usually far smaller than a time and would win as the fastest
                // repetition.
                if (r.run_type != Run::RT_Iteration) continue;
                // The function name leaves out suffixes such as the repetition count, so main can
                // look times up by the plain benchmark name.
                const std::string name = r.run_name.function_name;
                const double t = r.GetAdjustedRealTime();
                if (!ns.count(name) || t < ns[name]) ns[name] = t;
                // Each repetition overwrites these, so the counters come from the last one while
                // the time comes from the fastest.
                for (auto& [counter, value] : r.counters) counters[name][counter] = value.value;
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* tween = "BM_TweenSystem10000Moves";
    const char* hand = "BM_HandLoop10000Moves";
    // The count checks come first because operator[] would insert a zero entry for a benchmark
    // that a filter left out.
    if (reporter.ns.count(tween) && reporter.ns.count(hand) && reporter.ns[hand] > 0) {
        std::printf("ratio %s / %s = %.2f (goal <= 1.5)\n", tween, hand,
                    reporter.ns[tween] / reporter.ns[hand]);
        const char* refHand = "BM_RefHandLoop10000Moves";
        if (reporter.ns.count(refHand) && reporter.ns[refHand] > 0)
            std::printf("ratio %s / %s = %.2f\n", tween, refHand, reporter.ns[tween] / reporter.ns[refHand]);
        // The stored time covers one whole update in the default unit, nanoseconds: 150,000 ns
        // over 10,000 tweens prints 15.00.
        std::printf("ns per tween per update: %.2f (hand loop %.2f)\n", reporter.ns[tween] / kTweens,
                    reporter.ns[hand] / kTweens);
        std::printf("allocations per frame: %.3f (goal 0)\n", reporter.counters[tween]["allocs_per_frame"]);
    }
    const char* churn = "BM_CreateAndFinish100Tweens";
    if (reporter.counters.count(churn))
        std::printf("allocations per created tween: %.3f (goal 0)\n",
                    reporter.counters[churn]["allocs_per_tween"]);
    benchmark::Shutdown();
    return 0;
}
