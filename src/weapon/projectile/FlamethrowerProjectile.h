#pragma once
#include <glm/vec3.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "src/weapon/projectile/BaseProjectile.h"

namespace Target {
class IDamageable;
}

namespace Projectile {

/// A flame puff: flies straight once per physics step, burns what it touches once, and every tenth
/// flame launched clings to a living target for 2 s (burning on screen, no further damage).
class FlamethrowerProjectile : public BaseProjectile {
public:
    PRIMAL_COMPONENT(FlamethrowerProjectile);

    engine::Ref<engine::ParticleSystem> flameParticle;
    int hitMetal = -1;
    int hitFlesh = -1;

    FlamethrowerProjectile() = default;
    FlamethrowerProjectile(const FlamethrowerProjectile& other)
        : BaseProjectile(other), flameParticle(other.flameParticle), hitMetal(other.hitMetal), hitFlesh(other.hitFlesh) {}

    void Fire(const glm::vec3& target, ProjectileArgs projectileArgs) override;
    void FixedUpdate() override;
    void Update() override;

    bool isClinging() const { return _clinging; }
    bool hasHit() const { return _hasHit; }
    /// Flames launched so far (every tenth may cling).
    static int firedCount() { return s_firedCount; }
    static void ResetFiredCount() { s_firedCount = 0; }

    static constexpr float kShieldGlanceChance = 0.3f;
    static constexpr int kClingEvery = 10;

    static void Describe(engine::Fields& f);

private:
    void Hit(engine::Collider& collider, const glm::vec3& point, engine::Rigidbody* body);
    void Release();

    static inline int s_firedCount = 0;
    ProjectileArgs _currentArgs;
    bool _hasFired = false;
    bool _hasHit = false;
    bool _clinging = false;
    glm::vec3 _movementDir{0};
    double _autoDestroyTime = 0;
    engine::Ref<engine::Rigidbody> _lateApplyForceRigidbody;
    double _lateApplyForceTime = -1;
    engine::Ref<engine::Component> _hitDamageable;
};

}  // namespace Projectile
