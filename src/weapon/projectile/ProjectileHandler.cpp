/*
 * Turns a shot request into launched projectiles taken from the object pool. Every FireAt overload
 * ends in Launch, which looks up the template for the shot's key, spawns a clone, places it and
 * hands it to the projectile's own Fire. The overloads differ in how they pair muzzles with
 * targets and in whether damage, scale or orb colour is overridden. The key table is built in
 * Awake, or earlier if a lookup or WarmUp comes first.
 */
#include "src/weapon/projectile/ProjectileHandler.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "src/weapon/projectile/BaseProjectile.h"
#include "src/weapon/projectile/ChargeGunParticleEffect.h"
#include "src/weapon/projectile/GameObjectPool.h"

namespace Projectile {

namespace {

std::size_t Index(ProjectileKey key) { return static_cast<std::size_t>(key); }

// The bound must equal kKeyCount, because a key that passes here indexes _templates and _reported
// directly. Keys 0 (NONE) to 14 pass.
bool ValidKey(ProjectileKey key) {
    const int k = static_cast<int>(key);
    return k >= 0 && k < 15;
}

}  // namespace

void ProjectileHandler::Awake() { BuildTable(); }

// Starts from an empty table, so it can run again after pfProjectiles changes. The flag is set
// even when templates are missing, so TemplateFor does not repeat the scan and its error logs on
// each shot.
void ProjectileHandler::BuildTable() {
    _tableBuilt = true;
    _templates = {};
    for (const engine::PrefabRef& prefab : pfProjectiles) {
        engine::GameObject* original = prefab.Template(world());
        if (original == nullptr) {
            engine::Debug::LogError("ProjectileHandler: projectile template '" + prefab.path() + "' is missing");
            continue;
        }
        auto* projectile = original->GetComponent<BaseProjectile>();
        if (projectile == nullptr) {
            engine::Debug::LogError("ProjectileHandler: template '" + prefab.path() + "' has no projectile component");
            continue;
        }
        if (!ValidKey(projectile->key)) continue;
        if (!_templates[Index(projectile->key)]) _templates[Index(projectile->key)] = original;
    }
}

// Returns null both for a key out of range and for a valid key that no template claimed; Launch
// treats the two alike.
engine::GameObject* ProjectileHandler::TemplateFor(ProjectileKey key) {
    if (!_tableBuilt) BuildTable();
    if (!ValidKey(key)) return nullptr;
    return _templates[Index(key)].Get();
}

bool ProjectileHandler::Launch(const glm::vec3& spawn, const glm::vec3& target, const ProjectileArgs& args,
                               const float* scale, const float* orbProgress) {
    engine::GameObject* original = TemplateFor(args.projectileKey);
    if (original == nullptr) {
        // Keys out of range have no slot of their own, so they share slot 0 with NONE: one report
        // covers them all.
        const std::size_t slot = ValidKey(args.projectileKey) ? Index(args.projectileKey) : 0;
        if (!_reported[slot]) {
            _reported[slot] = true;
            const std::string* name =
                engine::EnumNamesOf<ProjectileKey>().NameOf(static_cast<std::int64_t>(args.projectileKey));
            engine::Debug::LogError("ProjectileHandler: no projectile template for key " +
                                    (name != nullptr ? *name : std::to_string(int(args.projectileKey))) +
                                    "; the shot is not fired");
        }
        return false;
    }
    engine::GameObject* clone = GameObjectPool::Spawn(*original, true);
    if (clone == nullptr) return false;
    auto* projectile = clone->GetComponent<BaseProjectile>();
    // Position and scale come before Fire because a projectile may read its own transform there:
    // StickyBomb::Fire measures the distance to the target from it. A null scale or orbProgress
    // leaves that property of the clone untouched.
    clone->transform().SetPositionAndRotation(spawn, glm::quat(1, 0, 0, 0));
    if (scale != nullptr) clone->transform().SetLocalScale(glm::vec3(*scale));
    clone->SetActive(true);
    if (orbProgress != nullptr)
        if (auto* effect = clone->GetComponentInChildren<ChargeGunParticleEffect>(true))
            effect->SetColorProgress(*orbProgress);
    if (projectile == nullptr) return false;
    _lastFired = projectile;
    projectile->Fire(target, args);
    return true;
}

void ProjectileHandler::FireAt(const glm::vec3& spawn, const glm::vec3& target, const ProjectileArgs& projectileArgs) {
    // All rounds share one key, so a failed Launch ends the volley instead of failing again for
    // each remaining round.
    for (int i = 0; i < projectileArgs.projectileAmount; ++i)
        if (!Launch(spawn, target, projectileArgs, nullptr, nullptr)) return;
}

void ProjectileHandler::FireAt(std::span<const glm::vec3> spawn, std::span<const glm::vec3> target,
                               const ProjectileArgs& projectileArgs) {
    // A negative amount becomes 0 before the unsigned cast; -1 would otherwise turn into a huge
    // count. With amount 0, empty spans pass the size check and the loop does not run, so the
    // modulo never divides by zero.
    const auto amount = static_cast<std::size_t>(std::max(projectileArgs.projectileAmount, 0));
    if (spawn.size() < amount || target.size() < amount) {
        engine::Debug::LogError("Invalid Handle me");
        return;
    }
    for (std::size_t i = 0; i < amount; ++i)
        if (!Launch(spawn[i % spawn.size()], target[i % target.size()], projectileArgs, nullptr, nullptr)) return;
}

void ProjectileHandler::FireAt(std::span<engine::Transform* const> spawn, const glm::vec3& target,
                               const ProjectileArgs& projectileArgs) {
    if (spawn.empty()) return;
    for (int i = 0; i < projectileArgs.projectileAmount; ++i) {
        // Rounds cycle through the muzzles: 5 rounds over 2 muzzles use 0, 1, 0, 1, 0. A null
        // muzzle loses its round; it is not passed on to the next one.
        engine::Transform* muzzle = spawn[std::size_t(i) % spawn.size()];
        if (muzzle == nullptr) continue;
        if (!Launch(muzzle->position(), target, projectileArgs, nullptr, nullptr)) return;
    }
}

void ProjectileHandler::FireAt(std::span<engine::Transform* const> spawn, std::span<const glm::vec3> target,
                               const ProjectileArgs& projectileArgs) {
    const auto amount = static_cast<std::size_t>(std::max(projectileArgs.projectileAmount, 0));
    if (spawn.size() < amount || target.size() < amount) {
        engine::Debug::LogError("Invalid Handle me");
        return;
    }
    for (std::size_t i = 0; i < amount; ++i) {
        engine::Transform* muzzle = spawn[i % spawn.size()];
        if (muzzle == nullptr) continue;
        if (!Launch(muzzle->position(), target[i % target.size()], projectileArgs, nullptr, nullptr)) return;
    }
}

void ProjectileHandler::FireAt(std::span<engine::Transform* const> spawn, const glm::vec3& target,
                               const ProjectileArgs& projectileArgs, int extraDamage, float scaleOverride) {
    if (spawn.empty()) return;
    ProjectileArgs args = projectileArgs;
    // The extra damage goes to each round in full and is not split: base 10 with extra 5 and 3
    // rounds gives three hits of 15.
    args.baseDamage += extraDamage;
    for (int i = 0; i < args.projectileAmount; ++i) {
        engine::Transform* muzzle = spawn[std::size_t(i) % spawn.size()];
        if (muzzle == nullptr) continue;
        if (!Launch(muzzle->position(), target, args, &scaleOverride, nullptr)) return;
    }
}

void ProjectileHandler::FireAt_ChargeOrb(std::span<engine::Transform* const> spawn, const glm::vec3& target,
                                         const ProjectileArgs& projectileArgs, int extraDamage,
                                         float scaleOverride, float orbProgress) {
    if (spawn.empty()) return;
    ProjectileArgs args = projectileArgs;
    args.baseDamage += extraDamage;
    for (int i = 0; i < args.projectileAmount; ++i) {
        engine::Transform* muzzle = spawn[std::size_t(i) % spawn.size()];
        if (muzzle == nullptr) continue;
        if (!Launch(muzzle->position(), target, args, &scaleOverride, &orbProgress)) return;
    }
}

void ProjectileHandler::WarmUp(ProjectileKey normalKey, float fireCooldown, int firstMuzzleProjectileCount,
                               ProjectileKey rocketKey) {
    if (!_tableBuilt) BuildTable();
    for (const engine::PrefabRef& prefab : pfProjectiles) {
        engine::GameObject* original = prefab.Template(world());
        auto* projectile = original != nullptr ? original->GetComponent<BaseProjectile>() : nullptr;
        if (projectile == nullptr) continue;
        // The NONE check keeps a template whose key was left at NONE from being warmed for a
        // weapon that names no projectile.
        if (projectile->key == normalKey && normalKey != ProjectileKey::NONE) {
            // A weapon without a fire cooldown is paced by a gate of its own (the bow's draw): warm it for
            // one shot a second.
            const double interval = fireCooldown > 0 ? fireCooldown : 1.0;
            // A cooldown of 0.8 with 1 projectile gives 7.5, so 7 clones; no cooldown with 2
            // projectiles gives 12. The value stays a double until it is bounded, since a tiny
            // cooldown could exceed the range of int, where the conversion is undefined.
            const double wanted = std::trunc(6.0 / interval * firstMuzzleProjectileCount);
            const int count = wanted > kMaxWarmCount ? kMaxWarmCount : wanted < 0 ? 0 : int(wanted);
            GameObjectPool::GeneratePool(*original, count);
        }
        if (projectile->key == rocketKey && rocketKey != ProjectileKey::NONE) GameObjectPool::GeneratePool(*original, 4);
    }
}

// Only the template list is content; the table, the report flags and the last fired projectile are
// run-time state.
void ProjectileHandler::Describe(engine::Fields& f) { f.Field("pfProjectiles", &ProjectileHandler::pfProjectiles); }

}  // namespace Projectile
