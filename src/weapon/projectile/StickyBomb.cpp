/*
 * Implements two lobbed projectiles that cling to what they touch: one explodes after a fuse, the
 * other bites until its target dies. For both, Fire resets the state and starts the flight,
 * OnFlightStep ends a flight that hits nothing, OnCollisionEnter records the first contact, and
 * Update runs on timestamps from then until the object returns to the pool. Clones are reused, so
 * whatever a shot changes must be restored in Fire. The bombs also share a static count that
 * limits how many tick audibly.
 */
#include "src/weapon/projectile/StickyBomb.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/tween/TweenSystem.h"
#include "src/target/IDamageable.h"
#include "src/weapon/projectile/ProjectileAudio.h"
#include "src/weapon/projectile/ProjectileCommon.h"

namespace Projectile {

namespace {
constexpr const char* kBalloonTag = "Balloon";

// Colliders go off at the first contact, so a clinging projectile causes no more of them, and Fire
// turns them on again for the next use.
void EnableColliders(engine::GameObject& go, bool enabled) {
    for (auto* c : go.GetComponents<engine::Collider>()) c->SetEnabled(enabled);
}

// The lobbed arc of the clinging kinds is lower the closer the target: amplitude / clamp(1/d, 1, 10).
float ClingArc(float amplitude, float distance) {
    // At distance 4 the inverse 0.25 is raised to 1 and the arc keeps its full amplitude; at 0.5
    // it is halved; at 0.1 or less it is a tenth. The distance test avoids a division by zero when
    // the target is at the muzzle.
    const float inv = distance > 1e-4f ? 1 / distance : 10.f;
    return amplitude / std::clamp(inv, 1.f, 10.f);
}

}  // namespace

// Shared by all bombs. Each bomb counts at most once, tracked by its _claimedSound, and each claim
// needs a matching release or the slot stays taken.
int StickyBomb::soundSourcesPresent = 0;

// ---- sticky bomb ----

void StickyBomb::Awake() { SetVisualMaterial(defaultMaterial); }

// Copies only colour and emission, so the renderer's other material settings survive the switch to
// the warning look and back.
void StickyBomb::SetVisualMaterial(const engine::Material& m) {
    engine::MeshRenderer* v = visual.Get();
    if (v == nullptr) return;
    if (v->parts.empty()) {
        v->material.color = m.color;
        v->material.emission = m.emission;
    } else {
        // The body part (the first) carries the warning colour.
        v->parts[0].material.color = m.color;
        v->parts[0].material.emission = m.emission;
    }
}

// A sixth bomb returns here and stays at the volume 0 that Fire gave it. Update calls this again
// on each tick, so the bomb becomes audible once another one releases its slot.
void StickyBomb::ClaimSound() {
    if (_claimedSound || soundSourcesPresent >= kAudibleBombs) return;
    ++soundSourcesPresent;
    _claimedSound = true;
    if (engine::AudioSource* a = timerAudio.Get()) a->volume = kTickVolume;
}

// May be called repeatedly; only the first call after a claim counts. The floor at 0 covers a
// counter that was reset while this bomb still held a claim.
void StickyBomb::ReleaseSound() {
    if (!_claimedSound) return;
    _claimedSound = false;
    soundSourcesPresent = std::max(0, soundSourcesPresent - 1);
}

void StickyBomb::Fire(const glm::vec3& target, ProjectileArgs projectileArgs) {
    if (engine::Rigidbody* body = rb.Get()) {
        // The previous shot's contact left the body kinematic, so this has to be undone before the
        // new flight.
        body->isKinematic = false;
        body->useGravity = false;
        body->drag = 100000;  // the flight is scripted; the body only reports contacts
    }
    EnableColliders(gameObject(), true);
    _damageable.Reset();
    _contactCollider.Reset();
    _hasContact = false;
    if (engine::MeshRenderer* v = visual.Get()) v->SetEnabled(true);
    SetVisualMaterial(defaultMaterial);
    _hasSetMaterial = false;
    _poolTime = 0;
    _hitTime = -1;
    _isBalloon = false;
    _ticks = 0;
    _explosions = 0;
    // Release, mute, then claim: ClaimSound raises the volume, so muting after it would silence a
    // bomb that holds a slot.
    ReleaseSound();
    if (engine::AudioSource* a = timerAudio.Get()) a->volume = 0;
    ClaimSound();
    // With an error of 0.5 the aim point moves by up to 1 unit. The arc height below still uses
    // the distance to the exact target.
    const glm::vec3 jittered = target + world().random.InsideUnitSphere() * (2 * projectileArgs.projectileError.y);
    SetUpFlight(target, jittered, projectileArgs,
                ClingArc(movementAmplitude, glm::distance(transform().position(), target)));
}

void StickyBomb::OnMoved(const glm::vec3&, const glm::vec3&) {
    // Tumbles: a turn a second about world right and world up.
    const float angle = glm::radians(360.f) * time().deltaTime;
    const glm::quat spin = glm::angleAxis(angle, glm::vec3(1, 0, 0)) * glm::angleAxis(angle, glm::vec3(0, 1, 0));
    transform().SetRotation(spin * transform().rotation());
}

bool StickyBomb::OnFlightStep(float t) {
    // No contact was recorded, so Explode takes its branch without a normal. Setting _hasHit makes
    // OnCollisionEnter ignore any later touch.
    if (t > 5) {
        _hasHit = true;
        Explode();
        return true;
    }
    return false;
}

void StickyBomb::OnCollisionEnter(const engine::Collision& collision) {
    if (!_hasFired || _hasHit || collision.gameObject == nullptr) return;
    if (engine::Rigidbody* body = rb.Get()) body->isKinematic = true;
    EnableColliders(gameObject(), false);
    transform().SetParent(collision.transform, true);
    // The target is held as a Component reference and cast back to IDamageable in Update, where
    // null counts as gone.
    if (auto* target = ProjectileCommon::DamageableInParents(*collision.gameObject))
        _damageable = dynamic_cast<engine::Component*>(target);
    _isBalloon = collision.gameObject->CompareTag(kBalloonTag);
    _hasContact = true;
    _contactCollider = collision.collider;
    // Without contact points the effect faces straight up.
    _contactNormal = collision.contactCount() > 0 ? collision.GetContact(0).normal : glm::vec3(0, 1, 0);
    _hasHit = true;
    // A time of 0 or more arms the fuse. The first tick is due at once, so it sounds on the next
    // Update.
    _hitTime = time().time;
    _nextBibPlayTime = time().time;
}

// Clearing _hitTime disarms the fuse, so Update cannot explode the bomb twice. The object stays
// out for one more second with its mesh hidden, until Update sees _poolTime pass.
void StickyBomb::Explode() {
    _hitTime = -1;
    ++_explosions;
    ProjectileAudio::Play(explosionSound, transform().position());
    if (engine::AudioSource* a = explosionAudio.Get()) a->Play();
    if (engine::MeshRenderer* v = visual.Get()) v->SetEnabled(false);
    if (_hasContact) {
        ProjectileCommon::PlayEffect(hitParticle.Get(), transform().position(), _contactNormal);
        // Nothing happens when what it clung to is gone.
        if (_contactCollider) HitMeWithYourBestShot(transform().position(), damageFallOffScale);
    } else {
        ProjectileCommon::PlayEffect(hitParticle.Get(), transform().position(), glm::vec3(0));
        HitMeWithYourBestShot(transform().position(), damageFallOffScale);
    }
    _poolTime = time().time + 1;
}

void StickyBomb::Update() {
    if (!_hasFired) return;
    const double now = time().time;
    // Checked before the fuse, so a bomb whose balloon has popped leaves without exploding even if
    // its time is up in the same frame.
    if (_isBalloon) {
        auto* balloon = dynamic_cast<Target::IDamageable*>(_damageable.Get());
        if (balloon == nullptr || !balloon->isDamageableAlive()) {
            _hitTime = -1;
            _hasFired = false;
            ReleaseSound();
            ReturnToPool();
            return;
        }
    }
    if (_poolTime > 0 && now >= _poolTime) {
        _poolTime = 0;
        _hasFired = false;
        ReleaseSound();
        ReturnToPool();
        return;
    }
    if (_hitTime < 0) return;
    const double elapsed = now - _hitTime;
    const float remaining = float(explosionTimer - elapsed);
    if (now >= _nextBibPlayTime) {
        ClaimSound();
        if (engine::AudioSource* a = timerAudio.Get()) a->Play();
        ++_ticks;
        // The gap is a fifth of the time left, kept between 0.1 and 1 s: 0.6 s with 3 s left, 0.2
        // s with 1 s left, and 0.1 s from 0.5 s down.
        _nextBibPlayTime = now + std::clamp(remaining * 0.2f, 0.1f, 1.f);
    }
    // The flag makes this a single switch per shot. A fuse shorter than 1.5 s shows the warning
    // from the first Update after contact.
    if (remaining < 1.5f && !_hasSetMaterial) {
        _hasSetMaterial = true;
        SetVisualMaterial(aboutToExplodeMaterial);
    }
    if (elapsed > explosionTimer) Explode();
}

// The count is static and outlives the bomb, so a bomb destroyed while ticking must give its slot
// back here.
void StickyBomb::OnDestroy() { ReleaseSound(); }

void StickyBomb::Describe(engine::Fields& f) {
    DescribeLobbed(f);
    f.Field("timerAudio", &StickyBomb::timerAudio);
    f.Field("explosionAudio", &StickyBomb::explosionAudio);
    f.Field("defaultMaterial", &StickyBomb::defaultMaterial);
    f.Field("aboutToExplodeMaterial", &StickyBomb::aboutToExplodeMaterial);
    f.Field("damageFallOffScale", &StickyBomb::damageFallOffScale).Range(0, 100);
    f.Field("explosionTimer", &StickyBomb::explosionTimer).Range(0, 1000);
    f.Field("rb", &StickyBomb::rb);
}

// ---- organic projectile ----

void OrganicProjectile::Fire(const glm::vec3& target, ProjectileArgs projectileArgs) {
    // Clears bite particles left over from the clone's previous use.
    if (engine::ParticleSystem* eat = eatParticle.Get()) eat->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    _isBalloon = false;
    EnableColliders(gameObject(), true);
    if (engine::Rigidbody* body = rb.Get()) {
        body->isKinematic = false;
        body->drag = 100000;
        body->useGravity = false;
    }
    _hasDestroyStarted = false;
    _hitDamageable.Reset();
    _poolTime = 0;
    _bites = 0;
    if (engine::MeshRenderer* v = visual.Get()) v->SetEnabled(true);
    const glm::vec3 jittered = target + world().random.InsideUnitSphere() * projectileArgs.projectileError.y;
    SetUpFlight(target, jittered, projectileArgs,
                ClingArc(movementAmplitude, glm::distance(transform().position(), target)));
}

void OrganicProjectile::OnMoved(const glm::vec3& previous, const glm::vec3& now) {
    LobbedProjectile::OnMoved(previous, now);
    if (engine::MeshRenderer* v = visual.Get()) {
        engine::Transform& t = v->transform();
        // Only a visual on a child object spins; turning one on the projectile's own object would
        // rotate the whole projectile.
        if (&t != &transform())
            t.SetLocalRotation(glm::angleAxis(glm::radians(360.f) * time().deltaTime, glm::vec3(0, 0, 1)) *
                               t.localRotation());
    }
}

bool OrganicProjectile::OnFlightStep(float t) {
    // A miss goes straight back to the pool with no damage or effect. Clearing _hasFired stops
    // both Update and OnCollisionEnter.
    if (t > 5) {
        _hasHit = true;
        _hasFired = false;
        ReturnToPool();
        return true;
    }
    return false;
}

// The flag stops the biting while _poolTime runs down. With 0 the projectile leaves on the next
// Update.
void OrganicProjectile::StartDestroy(float after) {
    _hasDestroyStarted = true;
    _poolTime = time().time + after;
}

void OrganicProjectile::OnCollisionEnter(const engine::Collision& collision) {
    if (!_hasFired || _hasHit || collision.gameObject == nullptr) return;
    _hasHit = true;
    Target::IDamageable* target = ProjectileCommon::DamageableInParents(*collision.gameObject);
    // The parents are searched first; the children are a fallback for objects that carry the
    // damageable below the collider.
    if (target == nullptr) target = collision.gameObject->GetComponentInChildren<Target::IDamageable>(true);
    _isBalloon = collision.gameObject->CompareTag(kBalloonTag);
    EnableColliders(gameObject(), false);
    if (target != nullptr) {
        _hitDamageable = dynamic_cast<engine::Component*>(target);
        // The first bite comes one interval after the contact, not on impact.
        _nextDamageTime = time().time + damageInterval;
        if (engine::Rigidbody* body = rb.Get()) body->isKinematic = true;
        if (collision.contactCount() > 0)
            transform().SetRotation(ProjectileCommon::FacingRotation(-collision.GetContact(0).normal));
        transform().SetParent(collision.transform, true);
    } else {
        // With nothing to bite, it is neither parented nor turned and leaves after a second.
        StartDestroy(1);
    }
}

void OrganicProjectile::Update() {
    if (!_hasFired) return;
    const double now = time().time;
    if (_poolTime > 0 && now >= _poolTime) {
        _poolTime = 0;
        _hasFired = false;
        ReturnToPool();
        return;
    }
    if (_hasDestroyStarted || !_hasHit) return;
    auto* target = dynamic_cast<Target::IDamageable*>(_hitDamageable.Get());
    if (target == nullptr || !target->isDamageableAlive()) {
        // A popped balloon releases the projectile without the usual one-second wait.
        StartDestroy(_isBalloon ? 0 : 1);
        return;
    }
    if (now < _nextDamageTime) return;
    if (engine::ParticleSystem* eat = eatParticle.Get()) eat->Play();
    if (engine::Transform* peak = bulletPeak.Get()) {
        auto& tweens = world().GetSystem<engine::TweenSystem>();
        // The previous punch is killed and z reset first, so each punch starts from the same scale
        // even when bites come faster than the tween ends.
        tweens.Kill(*peak);
        glm::vec3 s = peak->localScale();
        s.z = 0.5f;
        peak->SetLocalScale(s);
        tweens.PunchScale(*peak, {0, 0, 1.5f}, 0.7f, 0, 0);
    }
    // Counted from now, so a long frame costs bites instead of causing several at once.
    _nextDamageTime = now + damageInterval;
    ++_bites;
    // Each bite deals the full base damage: 10 at an interval of 0.25 s is about 40 a second.
    target->TakeDamage(_currentArgs.baseDamage, &gameObject());
    if (engine::AudioSource* a = eatAudio.Get()) a->Play();
}

void OrganicProjectile::Describe(engine::Fields& f) {
    DescribeLobbed(f);
    f.Field("eatParticle", &OrganicProjectile::eatParticle);
    f.Field("eatAudio", &OrganicProjectile::eatAudio);
    f.Field("damageInterval", &OrganicProjectile::damageInterval).Range(0.01f, 100);
    f.Field("rb", &OrganicProjectile::rb);
    f.Field("bulletPeak", &OrganicProjectile::bulletPeak);
}

}  // namespace Projectile
