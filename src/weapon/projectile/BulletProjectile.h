#pragma once
#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Ref.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "src/weapon/projectile/BaseProjectile.h"

namespace Projectile {

/// A straight bullet (pistol, shotgun, rifle, sniper, energy orbs): moves once a frame along its spread
/// direction, passes through up to `maxPenCount` - 1 targets, glances off shields now and then, and
/// goes back to the pool 1 s after it stopped (5 s unfired flight at most). Each target is damaged at
/// most once per flight, whichever of its pieces the bullet crosses.
class BulletProjectile : public BaseProjectile {
public:
    PRIMAL_COMPONENT(BulletProjectile);

    engine::Ref<engine::ParticleSystem> hitParticle;
    /// Hidden at impact.
    engine::Ref<engine::MeshRenderer> visual;
    /// Sound types (the audio manager's numbering; -1 none).
    int hitMetal = -1;
    int hitFlesh = -1;
    /// Living targets or solid objects that stop it (1: the first one).
    int maxPenCount = 1;

    BulletProjectile() = default;
    BulletProjectile(const BulletProjectile& other)
        : BaseProjectile(other), hitParticle(other.hitParticle), visual(other.visual), hitMetal(other.hitMetal),
          hitFlesh(other.hitFlesh), maxPenCount(other.maxPenCount) {}

    void Fire(const glm::vec3& target, ProjectileArgs projectileArgs) override;
    void Update() override;

    bool hasFired() const { return _hasFired; }
    bool hasHit() const { return _hasHit; }
    int penetrations() const { return _currentPenCount; }
    const glm::vec3& movementDir() const { return _movementDir; }

    static constexpr float kShieldGlanceChance = 0.3f;
    static constexpr std::size_t kMaxTargetsPerFlight = 16;

    static void Describe(engine::Fields& f);

private:
    /// True when the bullet stopped.
    bool Hit(engine::Collider& collider, const glm::vec3& point, const glm::vec3& normal, engine::Rigidbody* body);
    bool AlreadyHit(std::int64_t hash) const;

    ProjectileArgs _currentArgs;
    bool _hasFired = false;
    bool _hasHit = false;
    int _currentPenCount = 0;
    glm::vec3 _movementDir{0};
    double _autoDestroyTime = 0;
    engine::Ref<engine::Rigidbody> _lateApplyForceRigidbody;
    double _lateApplyForceTime = -1;
    glm::vec3 _lateApplyForceNormal{0};
    std::array<std::int64_t, kMaxTargetsPerFlight> _hitTargets{};
    std::size_t _hitTargetCount = 0;
};

}  // namespace Projectile
