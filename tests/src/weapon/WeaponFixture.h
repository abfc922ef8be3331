/*
 * Provides the shared base for the weapon tests: a world, a signal bus, a part table and a
 * projectile handler that records shots instead of launching them. MakeWeapon builds a gun with
 * its part variants, initialises it with the handler, the table and the bus, and subscribes the
 * counters to its signals. A test then calls the weapon, steps time with Frame or Run, and reads
 * the recorded shots and counters. All weapons made in one test share that handler and those
 * counters, so their shots and signals add up.
 */
#pragma once
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/HeadlessHaptics.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSignals.h"
#include "src/weapon/Launcher.h"
#include "src/weapon/Magazine.h"
#include "src/weapon/Muzzle.h"
#include "src/weapon/Scope.h"
#include "src/weapon/WeaponConfig.h"
#include "src/weapon/WeaponRoot.h"
#include "src/weapon/projectile/IProjectileHandler.h"

namespace weapontest {

/// Keeps every shot handed to it: which operation, from where, at what, with which arguments.
struct RecordingProjectileHandler : Projectile::IProjectileHandler {
    struct Shot {
        // Tells which overload was called: 1 for one point to one target, 2 for point lists, 3 for
        // transforms to one target, 4 for transforms to several targets, 5 for 3 with extra damage
        // and scale, 6 for the charge orb.
        int variant = 0;
        std::vector<glm::vec3> spawns;
        std::vector<glm::vec3> targets;
        Projectile::ProjectileArgs args;
        // The overloads that take no extra damage, scale or orb progress leave these three at
        // their defaults.
        int extraDamage = 0;
        float scale = 1;
        float orbProgress = 0;
        double atTime = 0;
    };
    std::vector<Shot> shots;
    const engine::World* world = nullptr;

    // The returned reference points into the vector and is good only until the next shot is added,
    // so callers fill it in at once.
    Shot& Add(int variant, const Projectile::ProjectileArgs& a) {
        shots.push_back({});
        shots.back().variant = variant;
        shots.back().args = a;
        // Game time, not real time. Without a world the shot is stamped 0.
        shots.back().atTime = world != nullptr ? world->time.time : 0;
        return shots.back();
    }
    // Copies world positions at the moment of the shot, because the transforms move on with recoil
    // and animation.
    static std::vector<glm::vec3> Positions(std::span<engine::Transform* const> t) {
        std::vector<glm::vec3> out;
        for (auto* x : t) out.push_back(x->position());
        return out;
    }
    void FireAt(const glm::vec3& spawn, const glm::vec3& target, const Projectile::ProjectileArgs& a) override {
        auto& s = Add(1, a);
        s.spawns = {spawn};
        s.targets = {target};
    }
    void FireAt(std::span<const glm::vec3> spawn, std::span<const glm::vec3> target,
                const Projectile::ProjectileArgs& a) override {
        auto& s = Add(2, a);
        // The spans only borrow the caller's points, so their contents have to be copied to be
        // read after the call.
        s.spawns.assign(spawn.begin(), spawn.end());
        s.targets.assign(target.begin(), target.end());
    }
    void FireAt(std::span<engine::Transform* const> spawn, const glm::vec3& target,
                const Projectile::ProjectileArgs& a) override {
        auto& s = Add(3, a);
        s.spawns = Positions(spawn);
        s.targets = {target};
    }
    void FireAt(std::span<engine::Transform* const> spawn, std::span<const glm::vec3> target,
                const Projectile::ProjectileArgs& a) override {
        auto& s = Add(4, a);
        s.spawns = Positions(spawn);
        s.targets.assign(target.begin(), target.end());
    }
    void FireAt(std::span<engine::Transform* const> spawn, const glm::vec3& target, const Projectile::ProjectileArgs& a,
                int extraDamage, float scaleOverride) override {
        auto& s = Add(5, a);
        s.spawns = Positions(spawn);
        s.targets = {target};
        s.extraDamage = extraDamage;
        s.scale = scaleOverride;
    }
    void FireAt_ChargeOrb(std::span<engine::Transform* const> spawn, const glm::vec3& target,
                          const Projectile::ProjectileArgs& a, int extraDamage, float scaleOverride,
                          float orbProgress) override {
        auto& s = Add(6, a);
        s.spawns = Positions(spawn);
        s.targets = {target};
        s.extraDamage = extraDamage;
        s.scale = scaleOverride;
        s.orbProgress = orbProgress;
    }
    int Count(int variant) const {
        int n = 0;
        for (auto& s : shots) n += s.variant == variant ? 1 : 0;
        return n;
    }
};

/// A world with a recording handler, a bus and a part table; builds weapons in code with four
/// variants per slot (levels 0-3) and steps time in binary-exact frames.
struct WeaponFixture : ::testing::Test {
    // A sixteenth of a second is exact in binary, so frame times add up without rounding and tests
    // may compare shot times with plain equality.
    static constexpr float kFrame = 1.f / 16;

    engine::World world;
    Signals::GameSignals bus;
    Config::WeaponConfig config;
    RecordingProjectileHandler handler;
    engine::HeadlessHaptics* haptics = nullptr;
    // The names starting with bus count signals on the shared bus, the others those of the weapon
    // itself, so a test can check that both are raised.
    int fired = 0, stopped = 0, reloadStart = 0, reloaded = 0, busFired = 0, busReloadStart = 0, busReload = 0;
    std::vector<std::pair<Weapon::WeaponPartType, int>> partsActivated;

    WeaponFixture() {
        handler.world = &world;
        world.GetSystem<engine::TweenSystem>();
        engine::Haptics::SetEnabled(true);
        // The cast gives null when the platform's haptics are not the headless kind, and Pulses
        // then reports 0.
        haptics = dynamic_cast<engine::HeadlessHaptics*>(&engine::Platform::Current().haptics());
        Config::WeaponSt st;
        st.weaponKey = Weapon::WeaponKey::DESERT_EAGLE;
        // The index in each list is the part level. Muzzle level 3 means 5 projectiles, scope
        // level 2 an error range of 0.5 to 0.6, magazine level 1 a capacity of 8, and launcher
        // level 0 no rockets.
        st.weaponPartConfigs = {
            {Weapon::WeaponPartType::MUZZLE, {}, {1, 2, 3, 5}, {}, {}},
            {Weapon::WeaponPartType::SCOPE, {{1, 1}, {0.8f, 0.9f}, {0.5f, 0.6f}, {0.2f, 0.3f}}, {}, {}, {}},
            {Weapon::WeaponPartType::MAGAZINE, {}, {}, {6, 8, 10, 12}, {}},
            {Weapon::WeaponPartType::LAUNCHER, {}, {}, {}, {0, 1, 2, 3}},
        };
        // The table has just this one weapon key; a weapon made with another key finds no entry.
        config.weaponSts.push_back(st);
        bus.OnPlayerWeaponFired.Add(this, &WeaponFixture::HeardBusFired);
        bus.OnPlayerWeaponReloadStart.Add(this, &WeaponFixture::HeardBusReloadStart);
        bus.OnPlayerWeaponReload.Add(this, &WeaponFixture::HeardBusReload);
    }

    int Pulses() const { return haptics != nullptr ? haptics->pulseCount() : 0; }

    template <class Root = Weapon::WeaponRoot>
    Root& MakeWeapon(Weapon::WeaponKey key = Weapon::WeaponKey::DESERT_EAGLE) {
        // Holds back the start-up of the new components until the parts, the keys and the rocket
        // muzzle are in place. Tests may open a batch of their own around this call to add more
        // objects.
        world.BeginAwakeBatch();
        engine::GameObject& go = world.CreateGameObject("Gun");
        AddSlot<Weapon::Muzzle>(go, "Muzzle", true);
        AddSlot<Weapon::Scope>(go, "Scope", false);
        AddSlot<Weapon::Magazine>(go, "Magazine", false);
        AddSlot<Weapon::Launcher>(go, "Launcher", false);
        auto& rocket = world.CreateGameObject("RocketMuzzle", &go.transform());
        rocket.transform().SetLocalPosition({0, -0.2f, 0.5f});
        Root& w = go.AddComponent<Root>();
        w.weaponKey = key;
        w.rocketMuzzle = &rocket.transform();
        // Different keys for the two kinds of shot let a test tell a rocket from a normal one in
        // the recorded arguments.
        w.projectileArgs.projectileKey = Projectile::ProjectileKey::GUN;
        w.rocketArgs.projectileKey = Projectile::ProjectileKey::ROCKET;
        world.EndAwakeBatch();
        w.Init(&handler, config, bus);
        // Comes after Init, so weapon signals raised while initialising are not counted. The bus
        // listeners have been there since the constructor.
        Listen(w);
        return w;
    }

    // Adds four variants of one part, named by level, with only level 0 switched on. Each sits 0.1
    // higher than the one before, so their rest positions differ.
    template <class Part>
    void AddSlot(engine::GameObject& gun, const char* name, bool withPoints) {
        for (int level = 0; level < 4; ++level) {
            auto& go = world.CreateGameObject(std::string(name) + "_" + std::to_string(level), &gun.transform());
            go.transform().SetLocalPosition({0, 0.1f * level, 1});
            auto& part = go.AddComponent<Part>();
            // Resolved at compile time, so part types without a muzzles list can use this template
            // too.
            if constexpr (std::is_same_v<Part, Weapon::Muzzle>) {
                if (withPoints)
                    for (int p = 0; p <= level; ++p) {
                        // Muzzle level n gets n + 1 points, 0.1 apart in x: level 2 has three, at
                        // 0, 0.1 and 0.2. They are its only children, so GetChild(p) returns point
                        // p.
                        auto& point = world.CreateGameObject("P" + std::to_string(p), &go.transform());
                        point.transform().SetLocalPosition({0.1f * p, 0, 0.2f});
                        part.muzzles.emplace_back(&point.transform());
                    }
            }
            go.SetActive(level == 0);
        }
    }

    void Listen(Weapon::WeaponRoot& w) {
        w.OnWeaponFired.Add(this, &WeaponFixture::HeardFired);
        w.OnWeaponStoppedFire.Add(this, &WeaponFixture::HeardStopped);
        w.OnReloadStart.Add(this, &WeaponFixture::HeardReloadStart);
        w.OnReloaded.Add(this, &WeaponFixture::HeardReloaded);
        w.OnWeaponPartActivated.Add(this, &WeaponFixture::HeardPart);
    }
    void HeardFired(glm::vec3) { ++fired; }
    void HeardStopped() { ++stopped; }
    void HeardReloadStart() { ++reloadStart; }
    void HeardReloaded() { ++reloaded; }
    void HeardPart(Weapon::WeaponPartType t, int i) { partsActivated.emplace_back(t, i); }
    void HeardBusReloadStart() { ++busReloadStart; }
    void HeardBusReload() { ++busReload; }
    void HeardBusFired() { ++busFired; }

    // Advances real time by one frame; game time moves by that amount times the time scale.
    void Frame() { world.RunFrame(kFrame); }
    void Run(float seconds) {
        // Adding a half before the cut rounds to the nearest frame: 0.5 s gives 8 frames, and 0.1
        // s gives 1.6, which becomes 2.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }
};

}  // namespace weapontest
