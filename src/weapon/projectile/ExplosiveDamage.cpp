#include "src/weapon/projectile/ExplosiveDamage.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "src/target/IDamageable.h"

namespace Projectile {

namespace {

struct Hit {
    std::int64_t key;
    Target::IDamageable* target;
    float falloff;
};

// One set of buffers per nesting depth: a barrel destroyed by an explosion explodes from inside it, and
// must not overwrite the buffers the outer explosion is still walking.
struct Scratch {
    std::array<engine::Collider*, ExplosiveDamage::kMaxColliders> colliders{};
    std::array<Hit, ExplosiveDamage::kMaxColliders> hits{};
};

std::vector<std::unique_ptr<Scratch>> s_scratch;
int s_depth = 0;
constexpr int kMaxDepth = 32;

int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

struct DepthGuard {
    DepthGuard() { ++s_depth; }
    ~DepthGuard() { --s_depth; }
};

}  // namespace

int ExplosiveDamage::Apply(engine::World& world, const glm::vec3& origin, float damageOnExplosion,
                           float damageRadius, float damageFallOffScale, engine::GameObject* source,
                           bool ignoreSameSources) {
    if (!(damageRadius > 0)) return 0;
    if (s_depth >= kMaxDepth) {
        engine::Debug::LogWarning("ExplosiveDamage: explosions nested more than 32 deep; this one is skipped");
        return 0;
    }
    const DepthGuard guard;
    if (static_cast<int>(s_scratch.size()) < s_depth) s_scratch.push_back(std::make_unique<Scratch>());
    Scratch& scratch = *s_scratch[s_depth - 1];

    const int found = engine::Physics::OverlapSphereNonAlloc(world, origin, damageRadius, scratch.colliders);
    int hitCount = 0;
    for (int i = 0; i < found; ++i) {
        engine::Collider* collider = scratch.colliders[i];
        auto* target = collider->gameObject().GetComponent<Target::IDamageable>();
        if (target == nullptr || !target->isDamageableAlive() || target->shouldNotTakeExplosiveDamage()) continue;
        // Measured to the collider's shape, not its object: a body capsule whose object stands at the
        // feet would otherwise be two units from a bomb stuck on the head above it.
        const float distance = glm::distance(origin, collider->worldShape().center);
        const float falloff = 1 - distance / damageRadius * damageFallOffScale;
        // One entry per target (or per damageable object): the nearest piece wins, whatever the order
        // the query returned the pieces in.
        const std::int64_t key = ignoreSameSources ? target->SourceObjectHash()
                                                   : static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(target));
        Hit* same = nullptr;
        for (int h = 0; h < hitCount; ++h)
            if (scratch.hits[h].key == key) same = &scratch.hits[h];
        if (same == nullptr) {
            scratch.hits[hitCount++] = Hit{key, target, falloff};
        } else if (falloff > same->falloff) {
            same->target = target;
            same->falloff = falloff;
        }
    }

    int dealt = 0;
    for (int h = 0; h < hitCount; ++h) {
        const Hit& hit = scratch.hits[h];
        if (!(hit.falloff > 0)) continue;
        // An earlier hit of this explosion may have finished it (a chain reaction).
        if (!hit.target->isDamageableAlive()) continue;
        const double scale = hit.falloff > 1 ? 1.0 : static_cast<double>(hit.falloff);
        hit.target->TakeDamage(TruncToInt(scale * damageOnExplosion), source);
        ++dealt;
    }
    return dealt;
}

}  // namespace Projectile
