// Tap-to-world (offset, wobble, camera ray) against the bare ray cast it makes, and one shot of the
// heaviest weapon (the double shotgun at its top muzzle level: 10 projectiles) against the handler
// call alone; steady automatic fire counts its allocations per frame.
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/RatioReport.h"
#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/serial/Assets.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSignals.h"
#include "src/game/Install.h"
#include "src/weapon/IPlayerTapHitReceiver.h"
#include "src/weapon/PlayerTapHit.h"
#include "src/weapon/WeaponConfig.h"
#include "src/weapon/WeaponRoot.h"
#include "src/weapon/projectile/IProjectileHandler.h"

namespace {

/// Touches every spawn point and target the way a handler reads them, and keeps nothing.
struct SinkHandler : Projectile::IProjectileHandler {
    glm::vec3 sum{0};
    int projectiles = 0;
    void Take(std::span<engine::Transform* const> spawn, const glm::vec3& target, const Projectile::ProjectileArgs& a) {
        for (int i = 0; i < a.projectileAmount; ++i) sum += spawn[static_cast<std::size_t>(i) % spawn.size()]->position() - target;
        projectiles += a.projectileAmount;
    }
    void FireAt(const glm::vec3& s, const glm::vec3& t, const Projectile::ProjectileArgs&) override { sum += s - t; }
    void FireAt(std::span<const glm::vec3>, std::span<const glm::vec3>, const Projectile::ProjectileArgs&) override {}
    void FireAt(std::span<engine::Transform* const> s, const glm::vec3& t, const Projectile::ProjectileArgs& a) override {
        Take(s, t, a);
    }
    void FireAt(std::span<engine::Transform* const> s, std::span<const glm::vec3> t, const Projectile::ProjectileArgs& a) override {
        Take(s, t[0], a);
    }
    void FireAt(std::span<engine::Transform* const> s, const glm::vec3& t, const Projectile::ProjectileArgs& a, int,
                float) override {
        Take(s, t, a);
    }
    void FireAt_ChargeOrb(std::span<engine::Transform* const> s, const glm::vec3& t, const Projectile::ProjectileArgs& a,
                          int, float, float) override {
        Take(s, t, a);
    }
};

struct Receiver : Weapon::IPlayerTapHitReceiver {
    glm::vec3 last{0};
    void OnTapDown(glm::vec3 p) override { last = p; }
    void OnTapUp(glm::vec3 p) override { last = p; }
    void OnTapHold(glm::vec3 p) override { last = p; }
    glm::vec3 raycastOffset() const override { return {0, 40, 0}; }
    Weapon::AimAdjustStats aimAdjustStats() const override { return {0.5f, 20}; }
    bool canFire() const override { return true; }
};

/// A camera looking into a field of 64 boxes.
struct AimScene {
    engine::World world;
    engine::Camera* camera = nullptr;
    AimScene() {
        auto& cam = world.CreateGameObject("Camera");
        camera = &cam.AddComponent<engine::Camera>();
        for (int i = 0; i < 64; ++i) {
            auto& box = world.CreateGameObject("Box");
            box.transform().SetPosition({static_cast<float>(i % 8 - 4) * 3, static_cast<float>(i / 8 - 4) * 3, 30.f + i % 5});
            box.AddComponent<engine::BoxCollider>();
        }
        world.RunFrame(1.f / 60);
        engine::Physics::SyncTransforms(world);
    }
};

void BM_TapToWorld(benchmark::State& state) {
    AimScene scene;
    Signals::GameSignals bus;
    Receiver receiver;
    auto& tap = scene.world.CreateGameObject("Tap").AddComponent<Weapon::PlayerTapHit>();
    tap.Init(bus, receiver, nullptr);
    tap.SetCamera(scene.camera);
    float x = 300;
    for (auto _ : state) {
        tap.OnDown({x, 900, 0});
        x = x > 800 ? 300 : x + 7;
        benchmark::DoNotOptimize(receiver.last);
    }
}
BENCHMARK(BM_TapToWorld);

// The baseline: the camera ray and the ray cast alone, through the same points.
void BM_CameraRaycast(benchmark::State& state) {
    AimScene scene;
    float x = 300;
    for (auto _ : state) {
        const engine::Ray ray = scene.camera->ScreenPointToRay({x, 940});
        engine::RaycastHit hit;
        const bool any = engine::Physics::Raycast(scene.world, ray.origin, ray.direction, hit, 100);
        x = x > 800 ? 300 : x + 7;
        benchmark::DoNotOptimize(any);
        benchmark::DoNotOptimize(hit.point);
    }
}
BENCHMARK(BM_CameraRaycast);

/// The double shotgun from its template, top muzzle level, wired to a sink handler.
struct HeaviestWeapon {
    engine::World world;
    Signals::GameSignals bus;
    SinkHandler handler;
    Weapon::WeaponRoot* weapon = nullptr;
    HeaviestWeapon() {
        engine::Assets::SetContentRoot(PRIMAL_PROJECT_CONTENT);
        Game::Install(world);
        engine::GameObject* copy = engine::Assets::GetPrefab("weapons/DOUBLE_SHOTGUN").Instantiate(world);
        weapon = copy->GetComponent<Weapon::WeaponRoot>();
        auto config = engine::Assets::Get<Config::WeaponConfig>("WeaponConfig");
        weapon->Init(&handler, *config, bus);
        weapon->ActivatePart(Weapon::WeaponPartType::MUZZLE, 3, false);
        weapon->weaponStats.fireCooldown = 0;
        weapon->weaponStats.baseMagazineCapacity = 1 << 30;
        weapon->weaponStats.launcherCapacity = 0;
        world.RunFrame(1.f / 60);
    }
};

void BM_ShotDoubleShotgun10(benchmark::State& state) {
    HeaviestWeapon h;
    for (auto _ : state) {
        h.weapon->Fire({0, 0, 20});
        // The frame between two shots (tweens stepped, effects simulated) is not the shot's cost.
        state.PauseTiming();
        h.world.RunFrame(1.f / 60);
        state.ResumeTiming();
    }
    state.counters["projectiles_per_shot"] = double(h.handler.projectiles) / double(state.iterations());
}
BENCHMARK(BM_ShotDoubleShotgun10);

// The baseline: the handler call with the same 10 projectiles and spawn points.
void BM_HandlerCall10(benchmark::State& state) {
    HeaviestWeapon h;
    std::vector<engine::Transform*> spawn;
    for (auto& ref : h.weapon->currentMuzzleRef) spawn.push_back(ref.Get());
    for (auto _ : state) {
        h.handler.FireAt(std::span<engine::Transform* const>(spawn.data(), spawn.size()), glm::vec3(0, 0, 20),
                         h.weapon->projectileArgs);
        benchmark::DoNotOptimize(h.handler.sum);
    }
}
BENCHMARK(BM_HandlerCall10);

// Held automatic fire over whole frames (tweens, recoil, reload polling): what a frame allocates.
void BM_SteadyFireFrame(benchmark::State& state) {
    HeaviestWeapon h;
    h.weapon->weaponStats.isAutomatic = true;
    for (int i = 0; i < 120; ++i) {  // warm the tween pool and the buffers
        h.weapon->OnTapHold({0, 0, 20});
        h.world.RunFrame(1.f / 60);
    }
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        h.weapon->OnTapHold({0, 0, 20});
        h.world.RunFrame(1.f / 60);
    }
    state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
}
BENCHMARK(BM_SteadyFireFrame);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsoleEnabled(false);
    return benchsupport::RunAndPrintRatios(argc, argv, {
        {"BM_TapToWorld", "BM_CameraRaycast"},
        {"BM_ShotDoubleShotgun10", "BM_HandlerCall10"},
    });
}
