#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Material.h"
#include "engine/physics/Rigidbody.h"
#include "src/weapon/projectile/LobbedProjectile.h"

namespace Projectile {

/// A sticky bomb: lobbed, clings to the first thing it touches, ticks faster and faster, shows a
/// warning colour for the last 1.5 s and explodes once after `explosionTimer` seconds. A bomb on a
/// balloon that pops goes back without exploding. At most five bombs tick audibly at once.
class StickyBomb : public LobbedProjectile {
public:
    PRIMAL_COMPONENT(StickyBomb);

    engine::Ref<engine::AudioSource> timerAudio;
    engine::Ref<engine::AudioSource> explosionAudio;
    engine::Material defaultMaterial;
    engine::Material aboutToExplodeMaterial{{1, 0.1f, 0.1f, 1}, {0.6f, 0, 0}, false, "", 1, false};
    float damageFallOffScale = 1;
    float explosionTimer = 3;
    engine::Ref<engine::Rigidbody> rb;

    StickyBomb() = default;
    StickyBomb(const StickyBomb& other)
        : LobbedProjectile(other), timerAudio(other.timerAudio), explosionAudio(other.explosionAudio),
          defaultMaterial(other.defaultMaterial), aboutToExplodeMaterial(other.aboutToExplodeMaterial),
          damageFallOffScale(other.damageFallOffScale), explosionTimer(other.explosionTimer), rb(other.rb) {}

    void Awake() override;
    void Fire(const glm::vec3& target, ProjectileArgs projectileArgs) override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;

    /// Bombs ticking audibly now (at most kAudibleBombs); reset when a level scene is built.
    static int soundSourcesPresent;
    static constexpr int kAudibleBombs = 5;
    static constexpr float kTickVolume = 0.15f;

    bool isArmed() const { return _hitTime >= 0; }
    bool showsWarning() const { return _hasSetMaterial; }
    int ticks() const { return _ticks; }
    int explosions() const { return _explosions; }
    bool audible() const { return _claimedSound; }

    static void Describe(engine::Fields& f);

protected:
    bool TestsWithRay() const override { return false; }
    void OnRayHit(const engine::RaycastHit&) override {}
    bool OnFlightStep(float t) override;
    void OnMoved(const glm::vec3& previous, const glm::vec3& now) override;

private:
    void Explode();
    void SetVisualMaterial(const engine::Material& m);
    void ClaimSound();
    void ReleaseSound();

    double _hitTime = -1;
    double _poolTime = 0;
    double _nextBibPlayTime = 0;
    bool _hasSetMaterial = false;
    bool _isBalloon = false;
    bool _hasContact = false;
    bool _claimedSound = false;
    glm::vec3 _contactNormal{0};
    engine::Ref<engine::Collider> _contactCollider;
    engine::Ref<engine::Component> _damageable;
    int _ticks = 0;
    int _explosions = 0;
};

/// An organic projectile: lobbed, latches on the first thing it touches and bites a target for the
/// shot's base damage every `damageInterval` seconds until it dies, then leaves 1 s later.
class OrganicProjectile : public LobbedProjectile {
public:
    PRIMAL_COMPONENT(OrganicProjectile);

    engine::Ref<engine::ParticleSystem> eatParticle;
    engine::Ref<engine::AudioSource> eatAudio;
    float damageInterval = 0.25f;
    engine::Ref<engine::Rigidbody> rb;
    /// Punches on each bite.
    engine::Ref<engine::Transform> bulletPeak;

    OrganicProjectile() = default;
    OrganicProjectile(const OrganicProjectile& other)
        : LobbedProjectile(other), eatParticle(other.eatParticle), eatAudio(other.eatAudio),
          damageInterval(other.damageInterval), rb(other.rb), bulletPeak(other.bulletPeak) {}

    void Fire(const glm::vec3& target, ProjectileArgs projectileArgs) override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    bool isLatched() const { return _hitDamageable.Get() != nullptr && !_hasDestroyStarted; }
    int bites() const { return _bites; }

    static void Describe(engine::Fields& f);

protected:
    bool TestsWithRay() const override { return false; }
    void OnRayHit(const engine::RaycastHit&) override {}
    bool OnFlightStep(float t) override;
    void OnMoved(const glm::vec3& previous, const glm::vec3& now) override;

private:
    void StartDestroy(float after);

    double _nextDamageTime = 0;
    double _poolTime = 0;
    bool _hasDestroyStarted = false;
    bool _isBalloon = false;
    engine::Ref<engine::Component> _hitDamageable;
    int _bites = 0;
};

}  // namespace Projectile
