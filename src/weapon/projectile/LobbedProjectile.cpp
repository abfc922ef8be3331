/*
 * Moves projectiles along a straight line with a sine-shaped lift and settles what happens when
 * they meet something. A kind's Fire passes through SetUpFlight, which restarts the shared flight
 * state; from then on each physics step works out the next position, tests the way there with a
 * ray or a sphere sweep, moves, and advances the flight time t. A hit or a t past the kind's limit
 * sets _hasHit, which freezes the flight, and starts a timer. When the timer runs out the object
 * goes back to the pool, or is destroyed in the meteor's case. Since clones are reused, Fire must
 * undo whatever the previous flight left behind.
 */
#include "src/weapon/projectile/LobbedProjectile.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Haptics.h"
#include "src/target/IDamageable.h"
#include "src/weapon/projectile/ExplosiveDamage.h"
#include "src/weapon/projectile/GameObjectPool.h"
#include "src/weapon/projectile/ProjectileAudio.h"
#include "src/weapon/projectile/ProjectileCommon.h"

namespace Projectile {

// ---- the arc ----

void LobbedProjectile::SetUpFlight(const glm::vec3& aimed, const glm::vec3& target, const ProjectileArgs& args,
                                   float amplitude) {
    _currentArgs = args;
    _startPos = transform().position();
    _targetPos = target;
    _prevPos = glm::vec3(0);
    _amplitude = amplitude;
    // Distance and speed go to the aimed point, before any jitter.
    _distanceToTarget = glm::distance(_startPos, aimed);
    // Growth of t per second: speed 20 over 40 units gives 0.5, so the target is reached after 2
    // seconds. A target on top of the start would divide by zero; 1e4 instead carries t past every
    // limit within one ordinary step.
    _calculatedSpeed = _distanceToTarget > 1e-4f ? args.speed / _distanceToTarget : 1e4f;
    _currentMovementTime = 0;
    _lastMovement = glm::vec3(0);
    _passedTarget = false;
    _hasFired = true;
    _hasHit = false;
}

// Only the lerp is clamped, the sine is not. With amplitude 3 the lift is 3 at t = 0.5 and 0 at t
// = 1, and at t = 1.2 it is about -1.76, so a kind that keeps to the formula sinks straight down
// below its target.
glm::vec3 LobbedProjectile::ArcPosition(float t) const {
    return glm::mix(_startPos, _targetPos, std::clamp(t, 0.f, 1.f)) +
           glm::vec3(0, 1, 0) * (std::sin(t * glm::pi<float>()) * _amplitude);
}

glm::vec3 LobbedProjectile::NextPosition() {
    // _lastMovement is frozen once the target is passed, so the run-on keeps one direction. Its
    // length is divided out and the shot's speed used instead, because the arc's own step length
    // varies along the curve.
    if (_passedTarget && RunsOnPastTarget()) {
        const float length = glm::length(_lastMovement);
        const glm::vec3 dir = length > 1e-6f ? _lastMovement / length : glm::vec3(0);
        return transform().position() + dir * (_currentArgs.speed * time().deltaTime);
    }
    return ArcPosition(_currentMovementTime);
}

void LobbedProjectile::OnMoved(const glm::vec3& previous, const glm::vec3& now) {
    const glm::vec3 step = now - previous;
    // A step of no length has no direction; FacingRotation would answer with the identity and snap
    // the object round, so the old facing is kept.
    if (glm::length(step) > 1e-6f) transform().SetRotation(ProjectileCommon::FacingRotation(step));
}

void LobbedProjectile::FixedUpdate() {
    if (!_hasFired || _hasHit || !gameObject().activeSelf()) return;
    const float dt = time().deltaTime;
    const glm::vec3 current = transform().position();
    // t is advanced only after the move, so the first step evaluates t = 0 and yields the start
    // point itself. That is why the tests below must cope with a segment of zero length.
    const glm::vec3 next = NextPosition();
    if (TestsWithRay()) {
        const glm::vec3 segment = next - current;
        const float length = glm::length(segment);
        engine::RaycastHit hit;
        if (length > 1e-6f && engine::Physics::Raycast(world(), current, segment / length, hit, length + 1e-3f)) {
            // Set before the handler runs, and the object is moved to the hit point first, because
            // handlers read transform().position() for sounds and pushes.
            _hasHit = true;
            transform().SetPosition(hit.point);
            OnRayHit(hit);
            return;
        }
    } else if (SweepToContact(current, next)) {
        return;
    }
    // Also reached when the sweep met something that the kind did not take as its hit: the move to
    // the touching position is then overwritten and the flight goes on.
    transform().SetPosition(next);
    _prevPos = current;
    // Recorded before t is advanced, so the last value kept comes from a step flown with t below
    // 1.
    if (!_passedTarget) _lastMovement = next - current;
    OnMoved(current, next);
    _currentMovementTime += dt * _calculatedSpeed;
    if (!_passedTarget && _currentMovementTime >= 1) _passedTarget = true;
    // Ending the flight is the kind's own job: the arrow and the rocket set _hasHit in here, and
    // the guard at the top then stops the next step.
    OnFlightStep(_currentMovementTime);
}

namespace {

// What a contact kind can stick to: the layers its own collides with, less "Ignore Raycast", where the
// projectiles themselves live (they meet each other through the physics contacts alone).
int ContactLayers(engine::World& world, int layer) {
    // Bit n stands for layer n: if only layers 0 and 3 collide with this one, the loop gives 1 + 8
    // = 9.
    int mask = 0;
    for (int other = 0; other < 32; ++other)
        if (!engine::Physics::GetIgnoreLayerCollision(world, layer, other)) mask |= 1 << other;
    return mask & engine::Physics::DefaultRaycastLayers;
}

}  // namespace

bool LobbedProjectile::SweepToContact(const glm::vec3& from, const glm::vec3& to) {
    engine::Collider* own = gameObject().GetComponent<engine::Collider>();
    // The sweep stands in for a solid contact, so it needs an enabled sphere collider that is not
    // a trigger. In other cases it reports nothing and the caller simply moves on.
    if (own == nullptr || !own->enabled() || own->isTrigger) return false;
    const engine::detail::WorldShape shape = own->worldShape();
    if (shape.kind != engine::detail::ShapeKind::Sphere) return false;
    const glm::vec3 segment = to - from;
    const float length = glm::length(segment);
    if (!(length > 1e-6f)) return false;
    const glm::vec3 direction = segment / length;
    engine::RaycastHit hit;
    const int layers = ContactLayers(world(), gameObject().layer);
    if (!engine::Physics::SphereCast(world(), shape.center, shape.radius, direction, hit, length, layers,
                                     engine::QueryTriggerInteraction::Ignore))
        return false;
    // The cast starts at the collider's centre, which may be offset from the transform. Applying
    // the travelled distance to `from` keeps that offset.
    transform().SetPosition(from + direction * hit.distance);
    // Lives on the stack and the collision only holds a span over it, so a handler must not keep
    // the contacts after it returns.
    const engine::ContactPoint point{hit.point, hit.normal, 0, own, hit.collider};
    engine::Collision collision;
    collision.collider = hit.collider;
    collision.rigidbody = hit.rigidbody;
    collision.gameObject = &hit.collider->gameObject();
    collision.transform = &hit.collider->transform();
    collision.contacts = std::span<const engine::ContactPoint>(&point, 1);
    OnCollisionEnter(collision);
    // The handler decides whether this contact counts, and _hasHit carries its answer back.
    return _hasHit;
}

void LobbedProjectile::HitMeWithYourBestShot(const glm::vec3& point, float damageFallOffScale) {
    engine::Haptics::Pulse(engine::HapticStrength::Medium);
    // Uses the share of one projectile: a shot of 100 split over 4 with no extra ratio explodes
    // for 25 each.
    ExplosiveDamage::Apply(world(), point, float(_currentArgs.damage()), _currentArgs.splashRadius,
                           damageFallOffScale, &gameObject(), true);
}

void LobbedProjectile::ReturnToPool() {
    // Leave what it clung to keeping the world pose first: the pool files clones away keeping their local
    // values, so the local scale that made up for a scaled target would become the clone's own scale (a
    // bomb twice as big after every head it stuck to).
    if (transform().parent() != nullptr) transform().SetParent(nullptr, true);
    GameObjectPool::Pool(&gameObject());
}

void LobbedProjectile::DescribeLobbed(engine::Fields& f) {
    BaseProjectile::Describe(f);
    f.Field("hitParticle", &LobbedProjectile::hitParticle);
    f.Field("visual", &LobbedProjectile::visual);
    // -1 is allowed because ProjectileAudio::Play drops negative types, which makes it the "no
    // sound" setting.
    f.Field("hitMetal", &LobbedProjectile::hitMetal).Range(-1, 1000);
    f.Field("hitFlesh", &LobbedProjectile::hitFlesh).Range(-1, 1000);
    f.Field("explosionSound", &LobbedProjectile::explosionSound).Range(-1, 1000);
    f.Field("movementAmplitude", &LobbedProjectile::movementAmplitude).Range(0, 1000);
}

// ---- arrow ----

void ArrowProjectile::Fire(const glm::vec3& target, ProjectileArgs projectileArgs) {
    // The last hit switched the renderer off. The timers below are idle while negative, so a
    // reused clone must not start with an old one running.
    if (engine::MeshRenderer* v = visual.Get()) v->SetEnabled(true);
    _poolTime = -1;
    _pushBody.Reset();
    _pushTime = -1;
    const float distance = glm::distance(transform().position(), target);
    // Amplitude 0 flattens the arc to a line. At 4 units the arrow flies straight; at exactly 5 it
    // is already lobbed.
    _shouldGoStraight = distance < kStraightBelow;
    SetUpFlight(target, target, projectileArgs, _shouldGoStraight ? 0 : movementAmplitude);
    // The first step has no length and leaves the rotation alone, so the arrow is turned to its
    // target here.
    transform().SetRotation(ProjectileCommon::FacingRotation(target - transform().position()));
}

void ArrowProjectile::OnMoved(const glm::vec3& previous, const glm::vec3& now) {
    // Faces its flight while on the arc; keeps its last facing when running on.
    if (!_passedTarget && _prevPos != glm::vec3(0)) LobbedProjectile::OnMoved(previous, now);
}

bool ArrowProjectile::OnFlightStep(float t) {
    // t counts multiples of the flight to the target: at speed 20 and distance 40 the arrow gives
    // up after about 10 seconds.
    if (t > 5) {
        _hasHit = true;
        if (engine::MeshRenderer* v = visual.Get()) v->SetEnabled(false);
        ProjectileCommon::PlayEffect(hitParticle.Get(), transform().position(), glm::vec3(0));
        ProjectileAudio::Play(hitMetal, transform().position());
        _poolTime = time().time + 1;
        return true;
    }
    return false;
}

void ArrowProjectile::OnRayHit(const engine::RaycastHit& hit) {
    if (engine::MeshRenderer* v = visual.Get()) v->SetEnabled(false);
    ProjectileCommon::PlayEffect(hitParticle.Get(), hit.point, hit.normal);
    // A rigidbody selects the flesh sound and a delayed push; anything else sounds like metal. The
    // push waits 0.1 s of unscaled time, so slow motion does not stretch it, while the pool timer
    // follows scaled time.
    if (hit.rigidbody != nullptr) {
        ProjectileAudio::Play(hitFlesh, transform().position());
        _pushBody = hit.rigidbody;
        _pushNormal = hit.normal;
        _pushTime = time().unscaledTime + 0.1;
    } else {
        ProjectileAudio::Play(hitMetal, transform().position());
    }
    if (Target::IDamageable* target = ProjectileCommon::DamageableInParents(hit.collider->gameObject()))
        target->TakeDamage(_currentArgs.damage(), &gameObject());
    _poolTime = time().time + 1;
}

void ArrowProjectile::Update() {
    // The push is centred one unit out from the surface along its normal, which drives the body
    // away from the side that was struck. It is skipped if the body is gone by then.
    if (_pushTime >= 0 && time().unscaledTime >= _pushTime) {
        _pushTime = -1;
        if (engine::Rigidbody* body = _pushBody.Get())
            body->AddExplosionForce(35, transform().position() + _pushNormal, 5, 0, engine::ForceMode::VelocityChange);
        _pushBody.Reset();
    }
    if (_poolTime >= 0 && time().time >= _poolTime) {
        // Cleared before pooling so the return happens once; _hasFired keeps the clone still until
        // the next Fire.
        _poolTime = -1;
        _hasFired = false;
        ReturnToPool();
    }
}

// ---- rocket ----

void RocketProjectile::Fire(const glm::vec3& target, ProjectileArgs projectileArgs) {
    _destroyTime = -1;
    _explosions = 0;
    // Without a renderer reference the first child serves as the visible body; Explode hides the
    // same one.
    if (engine::MeshRenderer* v = visual.Get()) v->SetEnabled(true);
    else if (transform().childCount() > 0) transform().GetChild(0).gameObject().SetActive(true);
    SetUpFlight(target, target, projectileArgs, movementAmplitude);
}

void RocketProjectile::FixedUpdate() {
    // Checked ahead of the base step, which returns at once after a hit and would never get to the
    // timer.
    if (_destroyTime >= 0 && time().time > _destroyTime) {
        _destroyTime = -1;
        _hasFired = false;
        AfterExplosion();
        return;
    }
    LobbedProjectile::FixedUpdate();
}

// `normal` is null for an explosion in mid-air; the effect then gets a zero normal and plays
// unrotated.
void RocketProjectile::Explode(const glm::vec3& point, const glm::vec3* normal) {
    _hasHit = true;
    ++_explosions;
    if (engine::MeshRenderer* v = visual.Get()) v->SetEnabled(false);
    else if (transform().childCount() > 0) transform().GetChild(0).gameObject().SetActive(false);
    ProjectileAudio::Play(explosionSound, point);
    ProjectileCommon::PlayEffect(hitParticle.Get(), point, normal != nullptr ? *normal : glm::vec3(0));
    HitMeWithYourBestShot(point, damageFallOffScale);
    _destroyTime = time().time + 1;
}

void RocketProjectile::OnRayHit(const engine::RaycastHit& hit) { Explode(hit.point, &hit.normal); }

bool RocketProjectile::OnFlightStep(float t) {
    // About 2.4 s after launch at speed 20 and distance 40. Beyond t = 1 the rocket has been
    // sinking at its target, which gives it a chance to meet the ground first.
    if (t > 1.2f) {
        Explode(transform().position(), nullptr);
        return true;
    }
    return false;
}

void RocketProjectile::AfterExplosion() { ReturnToPool(); }

void RocketProjectile::Describe(engine::Fields& f) {
    DescribeLobbed(f);
    f.Field("damageFallOffScale", &RocketProjectile::damageFallOffScale).Range(0, 100);
}

// ---- meteor ----

void MeteorProjectile::Fire(const glm::vec3& target, ProjectileArgs projectileArgs) {
    // The base call resets the timer and the visual but also aims at the exact target, so the
    // jittered set-up must come second. An error of 0.5 moves the target by up to 1 unit, while
    // the pace still comes from the unjittered distance.
    RocketProjectile::Fire(target, projectileArgs);
    const glm::vec3 jittered = target + world().random.InsideUnitSphere() * (2 * projectileArgs.projectileError.y);
    SetUpFlight(target, jittered, projectileArgs, movementAmplitude);
}

void MeteorProjectile::OnRayHit(const engine::RaycastHit& hit) {
    if (engine::ParticleSystem* decal = decalParticle.Get()) {
        // Reparented first, then posed in world space, 0.1 off the surface so the mark does not
        // lie inside it.
        decal->transform().SetParent(&hit.collider->transform(), true);
        decal->transform().SetPositionAndRotation(hit.point + hit.normal * 0.1f,
                                                  ProjectileCommon::FacingRotation(hit.normal));
        decal->gameObject().SetActive(true);
        decal->Play();
        // It stays on what was struck after the meteor is gone; marks do not pile up for ever.
        engine::Destroy(decal->gameObject(), 5);
    }
    RocketProjectile::OnRayHit(hit);
}

// The hit gives the decal away and has it destroyed, so this object is not fit for a second
// flight.
void MeteorProjectile::AfterExplosion() { engine::Destroy(gameObject()); }

void MeteorProjectile::Describe(engine::Fields& f) {
    RocketProjectile::Describe(f);
    f.Field("decalParticle", &MeteorProjectile::decalParticle);
}

}  // namespace Projectile
