// 5,000 live particles stepped per frame, against a bare integration loop in the same run.
#include <benchmark/benchmark.h>

#include "bench/support/RatioReport.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr int kParticles = 5000;
constexpr float kFrame = 1.f / 60;

void Configure(ParticleSystem& ps) {
    ps.maxParticles = kParticles;
    ps.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps.shape.type = ParticleShape::Type::Cone;
    ps.startSpeed = {2, 6};
    ps.startSize = {0.1f, 0.3f};
    ps.startColor = {{1, 0.6f, 0.2f, 1}, {1, 0.9f, 0.4f, 1}};
    ps.gravityModifier = 0.3f;
    ps.sizeOverLifetime = LifetimeCurve<float>::Linear(1, 0);
    ps.colorOverLifetime = {{0, {1, 1, 1, 1}}, {0.5f, {1, 0.5f, 0.5f, 0.8f}}, {1, {1, 0, 0, 0}}};
}

void Counters(benchmark::State& state, const benchsupport::AllocationScope& allocations, const ParticleSystem& ps) {
    state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
    state.counters["live"] = ps.particleCount();
    state.counters["ns_per_particle"] = benchmark::Counter(double(state.iterations()) * ps.particleCount(),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every particle lives on: a full buffer updated each frame (a frame of the world loop each time).
void BM_Particles5000Steady(benchmark::State& state) {
    World world;
    auto& ps = world.CreateGameObject("fx").AddComponent<ParticleSystem>();
    Configure(ps);
    ps.startLifetime = {1e6f, 1e6f};
    ps.emissionRate = 0;
    ps.bursts = {{0, kParticles, 1, 0}};
    ps.Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
    ps.Play();
    world.RunFrame(kFrame);
    world.RunFrame(kFrame);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) world.RunFrame(kFrame);
    Counters(state, allocations, ps);
}
BENCHMARK(BM_Particles5000Steady);

// About 5,000 alive with births and deaths every frame (rate × lifetime), and a burst each second.
void BM_Particles5000Churn(benchmark::State& state) {
    World world;
    auto& ps = world.CreateGameObject("fx").AddComponent<ParticleSystem>();
    Configure(ps);
    ps.startLifetime = {0.9f, 1.1f};
    ps.emissionRate = 4500;
    ps.duration = 1;
    ps.bursts = {{0.5f, 500, 1, 0}};
    ps.Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
    ps.Play();
    for (int i = 0; i < 120; ++i) world.RunFrame(kFrame);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) world.RunFrame(kFrame);
    Counters(state, allocations, ps);
}
BENCHMARK(BM_Particles5000Churn);

// The baseline: the same motion (gravity, linear size and colour fade) on a bare array.
void BM_BareLoop5000(benchmark::State& state) {
    struct P {
        glm::vec3 position, velocity;
        float age, lifetime, size, startSize;
        glm::vec4 color;
    };
    std::vector<P> ps(kParticles, P{{0, 0, 0}, {0, 3, 1}, 0, 1e6f, 0.2f, 0.2f, {1, 1, 1, 1}});
    const glm::vec3 g{0, -9.81f * 0.3f * kFrame, 0};
    for (auto _ : state) {
        for (P& p : ps) {
            p.age += kFrame;
            p.velocity += g;
            p.position += p.velocity * kFrame;
            const float life = p.age / p.lifetime;
            p.size = p.startSize * (1 - life);
            p.color = glm::vec4(1) * (1 - life);
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_particle"] = benchmark::Counter(double(state.iterations()) * kParticles,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareLoop5000);

}  // namespace

// Ratios between figures of the same run, printed after the table.
int main(int argc, char** argv) {
    return benchsupport::RunAndPrintRatios(argc, argv, {
        {"BM_Particles5000Steady", "BM_BareLoop5000"},
        {"BM_Particles5000Churn", "BM_BareLoop5000"},
    });
}
