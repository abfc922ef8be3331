// A combat frame: 32 enemies with active ragdolls walking and biting, about 200 live bullets, blood
// effects on every hit, against the same arena without enemies or bullets (the baseline) in one run.
// Reports the frame cost and the heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/AllocationCounter.h"
#include "bench/support/RatioReport.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraTypes.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/serial/Assets.h"
#include "engine/serial/TypeRegistry.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSignals.h"
#include "src/player/PlayerHealthController.h"
#include "src/target/Enemy.h"
#include "src/target/ParticleManager.h"
#include "src/target/TargetTypes.h"
#include "src/weapon/projectile/GameObjectPool.h"
#include "src/weapon/projectile/ProjectileHandler.h"
#include "src/weapon/projectile/ProjectileTypes.h"

namespace {

constexpr float kFrame = 1.f / 60;

// Builds the scene once and then steps it with Frame(). Members are destroyed in reverse order, so
// the world and the enemies in it go before the signals they were given.
struct Arena {
    Signals::GameSignals signals;
    engine::World world;
    Projectile::ProjectileHandler* handler = nullptr;
    Player::PlayerHealthController* player = nullptr;
    engine::Transform* stagePoint = nullptr;
    // Counts the calls to Frame() and so decides where each bullet goes, which makes the firing
    // pattern the same in every run.
    long frame = 0;
    bool combat = false;
    bool fire = false;

    Arena(bool withEnemies, bool withFire) : combat(withEnemies || withFire), fire(withFire) {
        // The component types are registered before the first GetPrefab below, since prefabs are
        // built from them.
        auto& r = engine::TypeRegistry::Global();
        engine::RegisterPhysicsTypes(r);
        engine::RegisterGraphicsTypes(r);
        engine::RegisterAnimTypes(r);
        engine::RegisterAudioTypes(r);
        engine::RegisterCameraTypes(r);
        Target::RegisterTargetTypes(r);
        Projectile::RegisterProjectileTypes(r);
        // When the variable is set, the content root is left as it is; otherwise the project's own
        // content is used.
        if (std::getenv("PRIMAL_CONTENT_DIR") == nullptr) engine::Assets::SetContentRoot(PRIMAL_PROJECT_CONTENT);
        world.GetSystem<engine::TweenSystem>().SetCapacity(512, 16);

        auto& floor = world.CreateGameObject("Floor");
        floor.layer = engine::Layer::Floor;
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height the enemies
        // are placed at.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<engine::BoxCollider>().size = {200, 1, 200};
        auto& camera = world.CreateGameObject("Camera");
        camera.tag = "MainCamera";
        camera.transform().SetPosition({0, 4, -14});
        camera.AddComponent<engine::Camera>().fieldOfView = 90;
        auto& p = world.CreateGameObject("Player");
        player = &p.AddComponent<Player::PlayerHealthController>();
        // About 1.07 billion health, so that the player outlasts the bites of a long run.
        player->maxHealth = player->currentHealth = 1 << 30;
        stagePoint = &world.CreateGameObject("StagePoint").transform();
        world.CreateGameObject("Pool").AddComponent<Projectile::GameObjectPool>();

        auto& particles = world.CreateGameObject("ParticleManager");
        // The object stays inactive until its eight blood systems are in the list, so the manager
        // is activated with the list complete.
        particles.SetActive(false);
        auto& manager = particles.AddComponent<Target::ParticleManager>();
        for (int i = 0; i < 8; ++i) {
            auto& blood = world.CreateGameObject("Blood", &particles.transform());
            auto& system = blood.AddComponent<engine::ParticleSystem>();
            system.playOnAwake = false;
            system.looping = false;
            // With no steady emission and no looping, particles come from the burst alone.
            system.emissionRate = 0;
            system.bursts = {{0, 12, 1, 0.01f}};
            system.startLifetime = {0.3f, 0.5f};
            system.maxParticles = 16;
            system.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
            manager.bloodParticles.emplace_back(&system);
        }
        particles.SetActive(true);

        auto& go = world.CreateGameObject("ProjectileHandler");
        // Inactive for the same reason: the prefab list must be filled before the handler wakes.
        go.SetActive(false);
        handler = &go.AddComponent<Projectile::ProjectileHandler>();
        handler->pfProjectiles.push_back(engine::Assets::GetPrefab("projectiles/Bullet"));
        go.SetActive(true);
        // The baseline arena ends here, with floor, camera, player, particles and handler but no
        // warmed-up bullets.
        if (!combat) return;
        // This also runs for the arena with enemies and no fire, so that it differs from the full
        // combat arena by the shots alone.
        handler->WarmUp(Projectile::ProjectileKey::GUN, 0.02f, 1, Projectile::ProjectileKey::NONE);  // 300
        if (!withEnemies) return;

        const engine::PrefabRef raptor = engine::Assets::GetPrefab("enemies/Raptor");
        for (int i = 0; i < 32; ++i) {
            // Four rows of eight: x goes from -7.7 to 7.7 in steps of 2.2, z from 6 to 13.5 in
            // steps of 2.5. Enemy 13 is column 5 of row 1, so it stands at x = 3.3, z = 8.5.
            const glm::vec3 at{float(i % 8) * 2.2f - 7.7f, 0, 6 + float(i / 8) * 2.5f};
            auto* enemy = raptor.Instantiate(world, at, glm::quat(1, 0, 0, 0))->GetComponent<Target::Enemy>();
            enemy->Init(signals, *player);
            enemy->maxHealth = enemy->currentHealth = 100000000;  // a steady fight: nobody dies
            enemy->moveSpeed = 0.3f;
            // The stage point was created without a position of its own, and all enemies share it
            // as their goal.
            enemy->MoveTo(stagePoint);
        }
    }

    // Fires at most one bullet and then advances the world by one step, so the cost of the shot is
    // part of the measured frame.
    void Frame() {
        if (fire) {
            // 40 bullets a second into the distance (5 s each) and 20 a second into the pack.
            Projectile::ProjectileArgs args;
            args.projectileKey = Projectile::ProjectileKey::GUN;
            args.baseDamage = 1;
            args.speed = 30;
            // Of every three frames, 0 and 1 fire into the distance and 2 fires into the pack. At
            // 60 frames a second that is 40 and 20 bullets; 40 a second living 5 s each make the
            // 200 live ones.
            if (frame % 3 != 2) {
                handler->FireAt(glm::vec3(0, 1, -2), glm::vec3(float(frame % 17) - 8, 12, 40), args);
            } else {
                // The x value sweeps from -8 to 7. Since 3 and 16 share no factor, the pack shots
                // reach all 16 values within 48 frames.
                handler->FireAt(glm::vec3(0, 1, -2), glm::vec3(float(frame % 16) - 8, 1, 8), args);
            }
        }
        world.RunFrame(kFrame);
        ++frame;
    }
};

// Runs all four benchmarks, which differ in the two flags alone. The 600 untimed frames are 10
// simulated seconds, twice the 5 s a distant bullet lives, so bullets are already expiring as fast
// as they are fired when counting starts.
void Measure(benchmark::State& state, bool enemies, bool fire) {
    engine::Debug::SetConsoleEnabled(false);
    Arena arena(enemies, fire);
    for (int i = 0; i < 600; ++i) arena.Frame();  // every pool, buffer and tween slot in use once
    // Opened after the warm-up, so the setup and the first use of pools and buffers stay out of
    // the count.
    benchsupport::AllocationScope allocations;
    for (auto _ : state) arena.Frame();
    state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
    int live = 0;
    // Taken after the timed loop as a check on the load: it shows whether the run really had about
    // 200 bullets in the air.
    for (auto* b : arena.world.FindObjectsOfType<Projectile::BaseProjectile>()) live += b != nullptr;
    state.counters["live_projectiles"] = live;
    engine::Debug::SetConsoleEnabled(true);
}

void BM_ArenaFrame(benchmark::State& state) { Measure(state, false, false); }
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMillisecond);

// The enemies walking and biting, nobody shooting.
void BM_Frame32EnemiesNoFire(benchmark::State& state) { Measure(state, true, false); }
BENCHMARK(BM_Frame32EnemiesNoFire)->Unit(benchmark::kMillisecond);

// The bullets into an empty arena.
void BM_Frame200ProjectilesNoEnemies(benchmark::State& state) { Measure(state, false, true); }
BENCHMARK(BM_Frame200ProjectilesNoEnemies)->Unit(benchmark::kMillisecond);

void BM_CombatFrame32Enemies200Projectiles(benchmark::State& state) { Measure(state, true, true); }
BENCHMARK(BM_CombatFrame32Enemies200Projectiles)->Unit(benchmark::kMillisecond);

}  // namespace

// The first ratio gives the whole fight against the bare arena, the second what shooting and hits
// add to enemies that already walk and bite. The run with bullets alone appears in the table but
// in no ratio.
int main(int argc, char** argv) {
    // The combat frame's goal is 1.67 ms, a tenth of a 60 Hz frame: its time is in the table.
    return benchsupport::RunAndPrintRatios(argc, argv, {
        {"BM_CombatFrame32Enemies200Projectiles", "BM_ArenaFrame"},
        {"BM_CombatFrame32Enemies200Projectiles", "BM_Frame32EnemiesNoFire"},
    });
}
