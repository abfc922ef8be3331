#pragma once
#include <glm/vec3.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Ref.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "src/weapon/projectile/BaseProjectile.h"

namespace engine {
struct RaycastHit;
}

namespace Projectile {

/// Base of the kinds that fly a lobbed arc (arrow, rocket, meteor, sticky bomb, organic): once per
/// physics step the position is lerp(start, target, clamp(t, 0, 1)) + up × sin(tπ) × amplitude, and t
/// grows by step × speed / distance, so t reaches 1 at the target. The ray-testing kinds test the
/// segment they are about to fly; the others meet targets by contact.
class LobbedProjectile : public BaseProjectile {
public:
    engine::Ref<engine::ParticleSystem> hitParticle;
    engine::Ref<engine::MeshRenderer> visual;
    int hitMetal = -1;
    int hitFlesh = -1;
    int explosionSound = -1;
    /// Arc height in world units.
    float movementAmplitude = 3;

    LobbedProjectile() = default;
    LobbedProjectile(const LobbedProjectile& other)
        : BaseProjectile(other), hitParticle(other.hitParticle), visual(other.visual), hitMetal(other.hitMetal),
          hitFlesh(other.hitFlesh), explosionSound(other.explosionSound), movementAmplitude(other.movementAmplitude) {}

    void FixedUpdate() override;

    float flightTime() const { return _currentMovementTime; }
    bool hasFired() const { return _hasFired; }
    bool hasHit() const { return _hasHit; }
    const glm::vec3& targetPosition() const { return _targetPos; }
    float amplitude() const { return _amplitude; }

    static void DescribeLobbed(engine::Fields& f);

protected:
    /// Sets up the arc to `aimed` (distance and speed) flying to `target` (possibly jittered).
    void SetUpFlight(const glm::vec3& aimed, const glm::vec3& target, const ProjectileArgs& args, float amplitude);
    glm::vec3 ArcPosition(float t) const;
    /// The position of the next step (the arc, or the straight run-on after t passed 1).
    virtual glm::vec3 NextPosition();
    /// Whether the kind tests the segment ahead with a ray.
    virtual bool TestsWithRay() const { return true; }
    /// Past t = 1: runs on along its last displacement (true) or keeps to the arc formula (false).
    virtual bool RunsOnPastTarget() const { return true; }
    virtual void OnRayHit(const engine::RaycastHit& hit) = 0;
    /// t after the step; true ends the flight (the kind did what it does then).
    virtual bool OnFlightStep(float t) = 0;
    virtual void OnMoved(const glm::vec3& previous, const glm::vec3& now);
    /// Contact kinds: whatever the projectile's sphere would touch on the way from `from` to `to` is met
    /// as a contact at the touching position (a step is longer than a head is wide). True when the kind
    /// took the contact as its hit.
    bool SweepToContact(const glm::vec3& from, const glm::vec3& to);
    /// Explodes with the shot's damage per projectile around `point` (each target once).
    void HitMeWithYourBestShot(const glm::vec3& point, float damageFallOffScale);
    void ReturnToPool();

    ProjectileArgs _currentArgs;
    bool _hasFired = false;
    bool _hasHit = false;
    glm::vec3 _startPos{0};
    glm::vec3 _targetPos{0};
    glm::vec3 _prevPos{0};
    float _amplitude = 3;
    float _distanceToTarget = 0;
    float _currentMovementTime = 0;
    float _calculatedSpeed = 0;
    /// Last per-step displacement while t < 1 (the run-on direction).
    glm::vec3 _lastMovement{0};
    bool _passedTarget = false;
};

/// An arrow: straight under 5 units, lobbed beyond; flies on past its target and gives up at t = 5.
class ArrowProjectile : public LobbedProjectile {
public:
    PRIMAL_COMPONENT(ArrowProjectile);
    void Fire(const glm::vec3& target, ProjectileArgs projectileArgs) override;
    void Update() override;
    bool goesStraight() const { return _shouldGoStraight; }
    static constexpr float kStraightBelow = 5;
    static void Describe(engine::Fields& f) { DescribeLobbed(f); }

protected:
    void OnRayHit(const engine::RaycastHit& hit) override;
    bool OnFlightStep(float t) override;
    void OnMoved(const glm::vec3& previous, const glm::vec3& now) override;

private:
    bool _shouldGoStraight = false;
    double _poolTime = -1;
    engine::Ref<engine::Rigidbody> _pushBody;
    double _pushTime = -1;
    glm::vec3 _pushNormal{0};
};

/// A rocket: the arc to the point, an explosion on the first thing it meets, or where it is at t = 1.2.
class RocketProjectile : public LobbedProjectile {
public:
    PRIMAL_COMPONENT(RocketProjectile);
    float damageFallOffScale = 1;
    RocketProjectile() = default;
    RocketProjectile(const RocketProjectile& other) : LobbedProjectile(other), damageFallOffScale(other.damageFallOffScale) {}
    void Fire(const glm::vec3& target, ProjectileArgs projectileArgs) override;
    void FixedUpdate() override;
    int explosions() const { return _explosions; }
    static void Describe(engine::Fields& f);

protected:
    void OnRayHit(const engine::RaycastHit& hit) override;
    bool OnFlightStep(float t) override;
    bool RunsOnPastTarget() const override { return false; }
    void Explode(const glm::vec3& point, const glm::vec3* normal);
    virtual void AfterExplosion();

    double _destroyTime = -1;
    int _explosions = 0;
};

/// A meteor (the meteor shower): a rocket with a jittered target and an impact mark; destroyed 1 s
/// after it exploded instead of pooled.
class MeteorProjectile : public RocketProjectile {
public:
    PRIMAL_COMPONENT(MeteorProjectile);
    engine::Ref<engine::ParticleSystem> decalParticle;
    MeteorProjectile() = default;
    MeteorProjectile(const MeteorProjectile& other) : RocketProjectile(other), decalParticle(other.decalParticle) {}
    void Fire(const glm::vec3& target, ProjectileArgs projectileArgs) override;
    static void Describe(engine::Fields& f);

protected:
    void OnRayHit(const engine::RaycastHit& hit) override;
    void AfterExplosion() override;
};

}  // namespace Projectile
