/*
 * Moves a pooled flame in FixedUpdate and handles its end of life in Update. Fire clears the
 * previous flight and sets direction and lifetime; the first raycast hit that does not glance off
 * a shield stops the flame, and Hit deals the damage once and may attach the flame to the target.
 * Update watches the attached target and returns the object to the pool when its time is up. The
 * launch counter is shared by all flames.
 */
#include "src/weapon/projectile/FlamethrowerProjectile.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "src/target/IDamageable.h"
#include "src/weapon/projectile/GameObjectPool.h"
#include "src/weapon/projectile/ProjectileAudio.h"
#include "src/weapon/projectile/ProjectileCommon.h"

namespace Projectile {

void FlamethrowerProjectile::Fire(const glm::vec3& target, ProjectileArgs projectileArgs) {
    if (engine::ParticleSystem* flame = flameParticle.Get()) flame->Stop();
    ++s_firedCount;
    _hitDamageable.Reset();
    _clinging = false;
    _hasHit = false;
    _currentArgs = projectileArgs;
    _lateApplyForceRigidbody.Reset();
    _lateApplyForceTime = -1;
    _hasFired = true;
    _autoDestroyTime = time().time + (key == ProjectileKey::FLAMETHROWER_PROJECTILE ? 1.0 : 5.0);
    // Measured from the current position, so the flame has to be placed before Fire is called.
    _movementDir = ProjectileCommon::SpreadDirection(transform().position(), target, _currentArgs, world().random);
    transform().SetRotation(ProjectileCommon::FacingRotation(_movementDir));
}

void FlamethrowerProjectile::FixedUpdate() {
    // Comes before the _hasHit return, since the push falls due 0.1 s of unscaled time after the
    // impact that stopped the flame.
    if (_lateApplyForceTime >= 0 && time().unscaledTime >= _lateApplyForceTime) {
        _lateApplyForceTime = -1;
        if (engine::Rigidbody* body = _lateApplyForceRigidbody.Get())
            body->AddExplosionForce(100, transform().position(), 5, 0, engine::ForceMode::Impulse);
        _lateApplyForceRigidbody.Reset();
    }
    if (_hasHit || !_hasFired) return;
    const float length = glm::length(_movementDir);
    // Written as a negated test so that a NaN length also returns here, before the division.
    if (!(length > 0)) return;
    const glm::vec3 dir = _movementDir / length;
    // Equals the length of the move at the end of this method, so the ray covers the whole step
    // plus a small margin.
    const float step = _currentArgs.speed * length * time().deltaTime;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(world(), transform().position(), dir, hit, step + 1e-3f)) {
        engine::Collider& collider = *hit.collider;
        // A glance only turns the direction and reports a hit of 0 damage; the flame then takes
        // its full step from where it is, along the reflected direction.
        if (collider.gameObject().layer == engine::Layer::Shield && world().random.Value() > 1 - kShieldGlanceChance) {
            _movementDir = glm::reflect(_movementDir, hit.normal);
            if (auto* shield = ProjectileCommon::DamageableInParents(collider.gameObject()))
                shield->TakeDamage(0, &gameObject());
        } else {
            _hasHit = true;
            // Moved before Hit, so that the sound, the push and the attachment start from the
            // point of impact.
            transform().SetPosition(hit.point);
            Hit(collider, hit.point, hit.rigidbody);
            return;
        }
    }
    transform().SetPosition(transform().position() + _movementDir * (_currentArgs.speed * time().deltaTime));
}

void FlamethrowerProjectile::Hit(engine::Collider& collider, const glm::vec3&, engine::Rigidbody* body) {
    if (engine::ParticleSystem* flame = flameParticle.Get()) flame->Play();
    if (body != nullptr) {
        _lateApplyForceRigidbody = body;
        _lateApplyForceTime = time().unscaledTime + 0.1;
    }
    if (Target::IDamageable* target = ProjectileCommon::DamageableInParents(collider.gameObject())) {
        // Reads the shared launch count at the moment of impact, not a number kept by this flame:
        // it clings if the count then stands at 20, but not at 21.
        if (target->isDamageableAlive() && s_firedCount % kClingEvery == 0) {
            transform().SetParent(&collider.transform(), true);
            // Kept as a component reference, so Update can notice that the target is gone; it
            // casts back to IDamageable there.
            _hitDamageable = dynamic_cast<engine::Component*>(target);
            _clinging = true;
            // Replaces the launch lifetime with 2 s from impact. A flame that hits a damageable
            // without clinging keeps the end time set by Fire.
            _autoDestroyTime = time().time + 2.0;
        }
        ProjectileAudio::Play(hitFlesh, transform().position());
        // Comes after the attachment: if this damage kills the target, the next Update finds it
        // dead and lets go.
        target->TakeDamage(_currentArgs.damage(), &gameObject());
    } else {
        ProjectileAudio::Play(hitMetal, transform().position());
        _autoDestroyTime = time().time;  // back to the pool on the next frame
    }
}

void FlamethrowerProjectile::Release() {
    // Without this the flame would stay a child of the struck collider and go on following it.
    if (transform().parent() != nullptr) transform().SetParent(nullptr, true);
    _clinging = false;
}

void FlamethrowerProjectile::Update() {
    if (_clinging) {
        auto* target = dynamic_cast<Target::IDamageable*>(_hitDamageable.Get());
        // Losing the target stops the fire at once, but the object stays out until its end time.
        if (target == nullptr || !target->isDamageableAlive()) {
            Release();
            if (engine::ParticleSystem* flame = flameParticle.Get()) flame->Stop();
        }
    }
    if (_hasFired && time().time > _autoDestroyTime) {
        Release();
        // Keeps both update methods idle until the next Fire, even if the object is activated
        // earlier.
        _hasFired = false;
        GameObjectPool::Pool(&gameObject());
    }
}

void FlamethrowerProjectile::Describe(engine::Fields& f) {
    BaseProjectile::Describe(f);
    f.Field("flameParticle", &FlamethrowerProjectile::flameParticle);
    f.Field("hitMetal", &FlamethrowerProjectile::hitMetal).Range(-1, 1000);
    f.Field("hitFlesh", &FlamethrowerProjectile::hitFlesh).Range(-1, 1000);
}

}  // namespace Projectile
