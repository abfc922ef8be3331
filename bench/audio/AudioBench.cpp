// Mixing 32 sources for 10 ms of audio against summing 32 ready-made buffers (the memory floor).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr int kSources = 32;
// The 10 ms length is fixed by the count: 480 / 48,000 = 0.01 s. The percentage printed in main
// divides by the same 10 ms, so the two have to change together.
constexpr std::size_t kFrames = 480;  // 10 ms at 48 kHz

void BM_Mix32Sources10ms(benchmark::State& state) {
    World world;
    AudioMixer& mixer = world.GetSystem<AudioMixer>();
    // A realistic spread: mono and stereo, both rates, looping, odd pitches, one-shots on top.
    auto mono = AudioSynth::WithEnvelope(*AudioSynth::NoiseBurst("shot", 0.4f, 0.2f, 7, 3000), Adsr{});
    auto tone = AudioSynth::Tone("hum", 220, 1.f, 0.1f, Waveform::Triangle, 44100);
    // One second of interleaved stereo: even indices are the left channel at -0.05, odd ones the
    // right at +0.05.
    std::vector<float> lr(2 * 48000);
    for (std::size_t i = 0; i < lr.size(); ++i) lr[i] = (i % 2 ? 0.05f : -0.05f);
    auto stereo = AudioClip::Create("wind", 2, 48000, std::move(lr));
    for (int i = 0; i < kSources; ++i) {
        auto& s = world.CreateGameObject("s").AddComponent<AudioSource>();
        // The remainder by 3 picks the clip, so 32 sources give 11 mono, 11 tone and 10 stereo.
        s.clip = i % 3 == 0 ? mono : i % 3 == 1 ? tone : stereo;
        // The benchmark mixes far more audio than the clips hold, so the sources loop to keep
        // sounding.
        s.loop = true;
        // Pitches run from 0.75 to 1.20 in steps of 0.05 and repeat after ten sources.
        s.pitch = 0.75f + 0.05f * static_cast<float>(i % 10);
        s.volume = 0.5f;
        s.Play();
        if (i % 4 == 0) s.PlayOneShot(mono, 0.5f);
    }
    std::vector<float> out(kFrames * AudioMixer::kChannels);
    // This mix runs before the allocation scope opens, so what the first call allocates is not
    // counted.
    mixer.Mix(out.data(), kFrames);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_mix"] = double(allocations.Count()) / double(state.iterations());
}
BENCHMARK(BM_Mix32Sources10ms)->Unit(benchmark::kMicrosecond);

void BM_Sum32Buffers10ms(benchmark::State& state) {
    std::vector<std::vector<float>> inputs(kSources, std::vector<float>(kFrames * 2, 0.01f));
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        // Without clearing, the sums would carry over from one iteration to the next.
        std::fill(out.begin(), out.end(), 0.f);
        for (auto& in : inputs)
            for (std::size_t i = 0; i < out.size(); ++i) out[i] += in[i] * 0.5f;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Sum32Buffers10ms)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter {
        std::map<std::string, double> ns;
        void ReportRuns(const std::vector<Run>& runs) override {
            // A later run with the same name replaces the earlier figure.
            for (auto& r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* mix = "BM_Mix32Sources10ms";
    const char* sum = "BM_Sum32Buffers10ms";
    // A filter on the command line can leave either benchmark out. 10 ms is 10,000 us, so dividing
    // by 100 gives percent: 250 us prints as 2.50%.
    if (reporter.ns.count(mix) && reporter.ns.count(sum) && reporter.ns[sum] > 0) {
        // Adjusted times are in the benchmark's unit (microseconds).
        std::printf("mix of 32 sources for 10 ms of audio: %.1f us = %.2f%% of the 10 ms it fills\n",
                    reporter.ns[mix], reporter.ns[mix] / 100.0);
        std::printf("ratio %s / %s = %.2f\n", mix, sum, reporter.ns[mix] / reporter.ns[sum]);
    }
    benchmark::Shutdown();
    return 0;
}
