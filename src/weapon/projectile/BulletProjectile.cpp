/*
 * Flies a pooled bullet by raycasts instead of physics movement. Fire resets the state of the
 * previous flight and picks a spread direction; Update then walks the frame's distance from hit to
 * hit, glancing off shields or handing the collider to Hit, which deals damage and decides whether
 * the bullet flies on. A push on the struck body is stored at impact and applied by a later
 * Update. The object must be placed before Fire, since the direction is taken from its current
 * position.
 */
#include "src/weapon/projectile/BulletProjectile.h"

#include <algorithm>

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

namespace {
constexpr const char* kNoPenetrationTag = "NoProjPen";
constexpr float kSkin = 1e-3f;
}

void BulletProjectile::Fire(const glm::vec3& target, ProjectileArgs projectileArgs) {
    _currentPenCount = 0;
    _hitTargetCount = 0;
    if (engine::MeshRenderer* v = visual.Get()) v->SetEnabled(true);
    _hasHit = false;
    _currentArgs = projectileArgs;
    _lateApplyForceRigidbody.Reset();
    _lateApplyForceTime = -1;
    _hasFired = true;
    // Lifetime in scaled game time: 1 s for the flamethrower key, 5 s for other keys. Hit replaces
    // it at an impact.
    _autoDestroyTime = time().time + (key == ProjectileKey::FLAMETHROWER_PROJECTILE ? 1.0 : 5.0);
    _movementDir = ProjectileCommon::SpreadDirection(transform().position(), target, _currentArgs, world().random);
    transform().SetRotation(ProjectileCommon::FacingRotation(_movementDir));
}

// Looks only at the first _hitTargetCount entries, so hashes left from an earlier flight are
// ignored once Fire has set the count to 0.
bool BulletProjectile::AlreadyHit(std::int64_t hash) const {
    for (std::size_t i = 0; i < _hitTargetCount; ++i)
        if (_hitTargets[i] == hash) return true;
    return false;
}

void BulletProjectile::Update() {
    // Runs before the _hasHit return because the push falls due after the bullet has stopped. The
    // delay uses unscaled time, while the lifetime below uses scaled time.
    if (_lateApplyForceTime >= 0 && time().unscaledTime >= _lateApplyForceTime) {
        _lateApplyForceTime = -1;
        if (engine::Rigidbody* body = _lateApplyForceRigidbody.Get())
            body->AddExplosionForce(100, transform().position() + _lateApplyForceNormal, 5, 0,
                                    engine::ForceMode::Impulse);
        _lateApplyForceRigidbody.Reset();
    }
    // Does not depend on _hasFired: an active bullet that was never fired still has an end time of
    // 0 and is pooled by this test, so Fire has to come before the first Update.
    if (time().time > _autoDestroyTime) {
        GameObjectPool::Pool(&gameObject());
        return;
    }
    if (_hasHit || !_hasFired) return;

    // A zero direction gives speed 0, so the loop is not entered and normalize never receives a
    // zero vector.
    const float speed = glm::length(_movementDir) > 0 ? _currentArgs.speed : 0;
    float remaining = speed * time().deltaTime;
    glm::vec3 position = transform().position();
    // A bullet that flies on after a hit goes on testing from the hit point in the same frame, so two
    // targets within one frame's flight are both met.
    for (int guard = 0; guard < 32 && remaining > 0; ++guard) {
        engine::RaycastHit hit;
        const glm::vec3 dir = glm::normalize(_movementDir);
        // A little beyond the step: a bullet that stops exactly on a surface would otherwise start the
        // next frame inside it and fly through.
        if (!engine::Physics::Raycast(world(), position, dir, hit, remaining + kSkin)) {
            position += dir * remaining;
            break;
        }
        engine::Collider& collider = *hit.collider;
        // The ray reaches kSkin past the step, so the hit distance can exceed what remains; the
        // clamp keeps the rest from going negative.
        remaining = std::max(0.f, remaining - hit.distance);
        // With Value() uniform over 0 to 1, about 3 shield hits in 10 exceed 0.7 and glance off;
        // the others go on to Hit like any collider.
        if (collider.gameObject().layer == engine::Layer::Shield && world().random.Value() > 1 - kShieldGlanceChance) {
            ProjectileCommon::PlayEffect(hitParticle.Get(), hit.point, hit.normal);
            const float len = glm::length(_movementDir);
            _movementDir = glm::reflect(_movementDir, hit.normal);
            if (glm::length(_movementDir) > 0) _movementDir = glm::normalize(_movementDir) * len;
            transform().SetRotation(ProjectileCommon::FacingRotation(_movementDir));
            if (auto* shield = ProjectileCommon::DamageableInParents(collider.gameObject()))
                shield->TakeDamage(0, &gameObject());
            // TakeDamage may have led to this bullet being deactivated, so its transform is then
            // left alone.
            if (!gameObject().activeSelf()) return;
            // Starts the next ray 0.01 off the surface, so that it does not meet the same shield
            // again at distance 0.
            position = hit.point + hit.normal * 0.01f;
            continue;
        }
        // Set before the call because Hit clears it again when the bullet flies on.
        _hasHit = true;
        const bool stopped = Hit(collider, hit.point, hit.normal, hit.rigidbody);
        if (!gameObject().activeSelf()) return;
        if (stopped) {
            position = hit.point;
            break;
        }
        // Steps 0.01 past the entry point and pays for it out of the remaining distance, so a
        // bullet that passes through makes progress on each pass.
        position = hit.point + dir * 0.01f;
        remaining -= 0.01f;
    }
    transform().SetPosition(position);
}

bool BulletProjectile::Hit(engine::Collider& collider, const glm::vec3& point, const glm::vec3& normal,
                           engine::Rigidbody* body) {
    if (engine::MeshRenderer* v = visual.Get()) v->SetEnabled(false);
    ProjectileCommon::PlayEffect(hitParticle.Get(), point, normal);
    if (body != nullptr) {
        _lateApplyForceRigidbody = body;
        _lateApplyForceNormal = normal;
        _lateApplyForceTime = time().unscaledTime + 0.1;
    }
    int sound = hitMetal;
    // A dead or already struck target still gives the flesh sound, but takes no damage and uses up
    // no penetration.
    if (Target::IDamageable* target = ProjectileCommon::DamageableInParents(collider.gameObject())) {
        const std::int64_t hash = target->SourceObjectHash();
        if (target->isDamageableAlive() && !AlreadyHit(hash)) {
            ++_currentPenCount;
            // The size check keeps the list within its 16 slots.
            if (_hitTargetCount < _hitTargets.size()) _hitTargets[_hitTargetCount++] = hash;
            target->TakeDamage(_currentArgs.damage(), &gameObject());
        }
        sound = hitFlesh;
    } else {
        ++_currentPenCount;
    }
    ProjectileAudio::Play(sound, transform().position());
    _autoDestroyTime = time().time + 1.0;
    // With maxPenCount 3, the first two counted hits leave 1 and 2, both below 3, and the bullet
    // flies on; the third stops it. With maxPenCount 1 a dead target leaves the count at 0, so the
    // bullet passes through. The tag stops it whatever the count.
    if (_currentPenCount < maxPenCount && !collider.gameObject().CompareTag(kNoPenetrationTag)) {
        _hasHit = false;
        if (engine::MeshRenderer* v = visual.Get()) v->SetEnabled(true);
        return false;
    }
    return true;
}

void BulletProjectile::Describe(engine::Fields& f) {
    BaseProjectile::Describe(f);
    f.Field("hitParticle", &BulletProjectile::hitParticle);
    f.Field("visual", &BulletProjectile::visual);
    f.Field("hitMetal", &BulletProjectile::hitMetal).Range(-1, 1000);
    f.Field("hitFlesh", &BulletProjectile::hitFlesh).Range(-1, 1000);
    f.Field("maxPenCount", &BulletProjectile::maxPenCount).Range(1, 1000);
}

}  // namespace Projectile
