// Ray casts through the wrapper against Bullet's own rayTest on the same world, and the fixed step of a
// crowd of active ragdolls; ratios and milliseconds printed after the table.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Times the engine's ray casts, sphere overlaps and physics steps, setting the casts and the plain
// step beside direct Bullet calls on the same kind of world. The query benchmarks only read, so
// they share one scene built on first use; the step benchmarks move bodies and each build a scene
// of their own. Setup stays outside the timed loops, and allocation counting starts after it.
// While the table prints, the reporter in main keeps the times by benchmark name, and the ratios
// are worked out from that map once all runs are done.
constexpr int kColliders = 500;
constexpr int kRays = 1024;
constexpr float kStep = 0.02f;

struct Ray {
    glm::vec3 origin, direction;
};

// 500 static colliders of the three kinds scattered over a 100 m square, and rays across it.
struct RayScene {
    World world;
    std::vector<Ray> rays;

    RayScene() {
        // The fixed seed gives the same scene and rays on each run with the same standard library.
        // Adding or reordering a draw shifts all later values, so figures from before and after
        // such a change describe different scenes.
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> pos(-50, 50), height(0, 4), size(0.3f, 2);
        for (int i = 0; i < kColliders; ++i) {
            GameObject& go = world.CreateGameObject("Collider");
            go.transform().SetPosition({pos(rng), height(rng), pos(rng)});
            // Times 3.6, the range -50 to 50 becomes a yaw from -180 to 180.
            go.transform().SetEulerAngles({0, pos(rng) * 3.6f, 0});
            // The kinds alternate by index: of 500, 167 are boxes, 167 spheres and 166 capsules.
            switch (i % 3) {
                case 0:
                    go.AddComponent<BoxCollider>().size = {size(rng), size(rng), size(rng)};
                    break;
                case 1:
                    go.AddComponent<SphereCollider>().radius = size(rng) / 2;
                    break;
                default: {
                    auto& c = go.AddComponent<CapsuleCollider>();
                    c.radius = size(rng) / 4;
                    c.height = size(rng) * 2;
                    break;
                }
            }
        }
        // One frame runs before any query, because Bullet's rayTest sees only what is already in
        // its world and knows nothing of the engine's components.
        world.RunFrame(kStep);
        for (int i = 0; i < kRays; ++i) {
            const glm::vec3 from{pos(rng), height(rng), pos(rng)};
            const glm::vec3 to{pos(rng), height(rng), pos(rng)};
            // Directions have unit length, so the reach is set by the 150 given to each cast. The
            // diagonal of the square is about 141.5 m, heights included, so a ray can cross all of
            // it.
            rays.push_back({from, glm::normalize(to - from)});
        }
    }
};

RayScene& Scene() {
    // Google Benchmark may call a benchmark function several times to settle on an iteration
    // count; the static keeps the scene from being built again each time.
    static RayScene scene;
    return scene;
}

void BM_WrapperRaycast(benchmark::State& state) {
    RayScene& s = Scene();
    std::size_t i = 0, hits = 0;
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        // The index wraps after 1024 rays, so runs of any length cycle through the same set as the
        // Bullet baseline and the two hit rates can be compared.
        const Ray& r = s.rays[i++ % s.rays.size()];
        RaycastHit hit;
        hits += Physics::Raycast(s.world, r.origin, r.direction, hit, 150) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
    state.counters["allocs_per_ray"] = double(allocations.Count()) / double(state.iterations());
}
BENCHMARK(BM_WrapperRaycast);

// The baseline: Bullet's closest-hit callback straight on the same Bullet world.
void BM_BulletRayTest(benchmark::State& state) {
    RayScene& s = Scene();
    btDiscreteDynamicsWorld& bullet = s.world.GetSystem<PhysicsSystem>().bulletWorld();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = s.rays[i++ % s.rays.size()];
        // Bullet wants two end points where the wrapper takes a direction and a length. The same
        // 150 must stand in both, or the two would search different distances.
        const glm::vec3 end = r.origin + r.direction * 150.f;
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z), to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bullet.rayTest(from, to, cb);
        hits += cb.hasHit() ? 1 : 0;
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_BulletRayTest);

void BM_OverlapSphereNonAlloc(benchmark::State& state) {
    RayScene& s = Scene();
    // One array of 64 slots serves all queries, so the benchmark itself allocates nothing for
    // results.
    std::array<Collider*, 64> buffer{};
    std::size_t i = 0, found = 0;
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        const Ray& r = s.rays[i++ % s.rays.size()];
        found += std::size_t(Physics::OverlapSphereNonAlloc(s.world, r.origin, 5, buffer));
    }
    state.counters["found_per_query"] = double(found) / double(state.iterations());
    state.counters["allocs_per_query"] = double(allocations.Count()) / double(state.iterations());
}
BENCHMARK(BM_OverlapSphereNonAlloc);

// A frame of the ray scene with 20 balls rolling about: the wrapper's per-step work (fields, transforms,
// write-back, contacts) on top of Bullet's step, against Bullet stepping the same world alone.
struct BallScene {
    // A separate scene, not Scene(), since the floor and the balls would change what the ray
    // benchmarks hit. Its 500 colliders and the 20 balls give the 520 in the benchmark names.
    RayScene scene;
    BallScene() {
        GameObject& floor = scene.world.CreateGameObject("Floor");
        // Half the box height below zero, which puts the floor's top face at y = 0.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = {120, 1, 120};
        for (int i = 0; i < 20; ++i) {
            GameObject& ball = scene.world.CreateGameObject("Ball");
            ball.transform().SetPosition({float(i) * 3 - 30, 6, 0});
            ball.AddComponent<SphereCollider>().radius = 0.4f;
            ball.AddComponent<Rigidbody>().SetVelocity({0, 0, 2});
        }
        // Ten frames, 0.2 s of simulated time, pass before timing, so the bodies exist when Bullet
        // is stepped directly.
        for (int i = 0; i < 10; ++i) scene.world.RunFrame(kStep);
    }
};

void BM_WrapperStep520(benchmark::State& state) {
    BallScene s;
    // Calling the system directly leaves the rest of a frame out of the figure. The scene isn't
    // reset between iterations, so the balls move on as the run goes.
    for (auto _ : state) s.scene.world.GetSystem<PhysicsSystem>().OnFixedStep(kStep);
}
BENCHMARK(BM_WrapperStep520);

void BM_BulletStep520(benchmark::State& state) {
    BallScene s;
    btDiscreteDynamicsWorld& bullet = s.scene.world.GetSystem<PhysicsSystem>().bulletWorld();
    // With zero substeps allowed, Bullet makes one step of exactly kStep instead of cutting the
    // time into its own fixed steps, which matches one OnFixedStep.
    for (auto _ : state) bullet.stepSimulation(kStep, 0);
}
BENCHMARK(BM_BulletStep520);

// 32 humanoids in Active mode standing on a floor, pinned to a still pose; one frame = one fixed step.
void BM_FixedStep32Ragdolls(benchmark::State& state) {
    World world;
    GameObject& floor = world.CreateGameObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {100, 1, 100};
    for (int i = 0; i < 32; ++i) {
        GameObject& root = world.CreateGameObject("Enemy");
        // A grid of 8 by 4, 2.5 m apart: the last one, i = 31, stands at x = 8.5, z = 3.5.
        root.transform().SetPosition({float(i % 8) * 2.5f - 9, 0, float(i / 8) * 2.5f - 4});
        Ragdoll& r = root.AddComponent<Ragdoll>();
        r.description = RagdollDescription::Humanoid();
        r.createMissingBones = true;
        r.Build();
    }
    // One simulated second to settle, run before the allocation scope opens so that setup and
    // first contacts don't count.
    for (int i = 0; i < 50; ++i) world.RunFrame(kStep);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) world.RunFrame(kStep);
    state.counters["bodies"] = world.GetSystem<PhysicsSystem>().BodyCount();
    state.counters["allocs_per_step"] = double(allocations.Count()) / double(state.iterations());
}
BENCHMARK(BM_FixedStep32Ragdolls)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter {
        std::map<std::string, double> ns;
        void ReportRuns(const std::vector<Run>& runs) override {
            // Times arrive in the unit each benchmark was registered with and are stored in
            // nanoseconds: 2.5 ms becomes 2.5e6. Only milliseconds are converted, so a benchmark
            // registered in another unit needs its factor here.
            for (auto& r : runs)
                ns[r.benchmark_name()] =
                    r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1e6 : 1);
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        // A benchmark left out by a command-line filter has no entry, and its ratio is skipped.
        // count() comes first because operator[] would insert a zero.
        if (!reporter.ns.count(a) || !reporter.ns.count(b) || reporter.ns[b] == 0) return;
        std::printf("ratio %s / %s = %.2f\n", a, b, reporter.ns[a] / reporter.ns[b]);
    };
    ratio("BM_WrapperRaycast", "BM_BulletRayTest");
    ratio("BM_WrapperStep520", "BM_BulletStep520");
    if (reporter.ns.count("BM_FixedStep32Ragdolls")) {
        // Back from nanoseconds: 4e6 is 4 ms, printed as 24% of a frame at 60 per second.
        const double ms = reporter.ns["BM_FixedStep32Ragdolls"] / 1e6;
        std::printf("fixed step of 32 active ragdolls = %.3f ms (%.0f%% of a 16.67 ms frame)\n", ms,
                    ms / 16.667 * 100);
    }
    benchmark::Shutdown();
    return 0;
}
