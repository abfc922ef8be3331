/*
 * Plays blood and stun effects from two fixed lists of particle systems, taking the next slot at
 * each call and wrapping at the end. The static calls go through the one registered manager, which
 * Awake sets and OnDestroy clears. A stun also stores an end time for its slot, and Update
 * switches the object off once that time has come; blood effects get no end time.
 */
#include "src/target/ParticleManager.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Target {

engine::Ref<ParticleManager> ParticleManager::s_instance;

// Copies the two effect lists only: both indices restart at 0 and no stun end time is carried
// over.
ParticleManager::ParticleManager(const ParticleManager& other)
    : engine::Component(other), bloodParticles(other.bloodParticles), stunParticles(other.stunParticles) {}

void ParticleManager::Awake() {
    // The first manager keeps the role. A later one returns before sizing _stunEnds, so its Update
    // has no slots to go through.
    if (ParticleManager* existing = s_instance.Get(); existing != nullptr && existing != this) {
        engine::Debug::LogWarning("ParticleManager: a second manager in the scene is ignored");
        return;
    }
    s_instance = this;
    _stunEnds.assign(stunParticles.size(), -1);
}

void ParticleManager::OnDestroy() {
    // An ignored second manager must not clear the registration of the one in use.
    if (s_instance.Get() == this) s_instance.Reset();
}

ParticleManager* ParticleManager::Instance() {
    ParticleManager* manager = s_instance.Get();
    return manager != nullptr && !manager->IsDestroyPending() ? manager : nullptr;
}

void ParticleManager::PlayBloodParticle(const glm::vec3& position, const glm::quat& rotation) {
    if (ParticleManager* m = Instance()) m->Blood(position, rotation);
}

void ParticleManager::PlayStunParticle(const glm::vec3& position, float duration) {
    if (ParticleManager* m = Instance()) m->StunAt(position, duration);
}

void ParticleManager::Blood(const glm::vec3& position, const glm::quat& rotation) {
    if (bloodParticles.empty()) return;
    const std::size_t index = std::size_t(_nextBloodParticleIndex) % bloodParticles.size();
    // Moves on before the null test, so an empty slot costs one call and doesn't block the
    // rotation. With 3 systems the slots run 0, 1, 2, 0.
    _nextBloodParticleIndex = int((index + 1) % bloodParticles.size());
    engine::ParticleSystem* system = bloodParticles[index].Get();
    if (system == nullptr) return;
    system->transform().SetPositionAndRotation(position, rotation);
    system->gameObject().SetActive(true);
    // The slot may still be playing an earlier hit; clearing its particles makes the effect start
    // afresh at the new place.
    system->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    system->Play();
}

void ParticleManager::StunAt(const glm::vec3& position, float duration) {
    if (stunParticles.empty()) return;
    // The list can differ in length from what Awake saw; matching sizes keep the write to
    // _stunEnds[index] in range.
    if (_stunEnds.size() != stunParticles.size()) _stunEnds.assign(stunParticles.size(), -1);
    const std::size_t index = std::size_t(_nextStunParticleIndex) % stunParticles.size();
    _nextStunParticleIndex = int((index + 1) % stunParticles.size());
    engine::ParticleSystem* system = stunParticles[index].Get();
    if (system == nullptr) return;
    system->transform().SetPosition(position);
    // Update switched this object off when its last stun ended.
    system->gameObject().SetActive(true);
    system->Play();
    // Reusing a slot replaces its old end time: a stun of 2 seconds started at 10 ends at 12,
    // whatever was due before.
    _stunEnds[index] = time().unscaledTime + duration;
}

void ParticleManager::Update() {
    const double now = time().unscaledTime;
    for (std::size_t i = 0; i < _stunEnds.size() && i < stunParticles.size(); ++i) {
        // A negative entry means nothing is due; an end time equal to now already counts as
        // reached.
        if (_stunEnds[i] < 0 || now < _stunEnds[i]) continue;
        _stunEnds[i] = -1;
        if (engine::ParticleSystem* system = stunParticles[i].Get()) system->gameObject().SetActive(false);
    }
}

void ParticleManager::Describe(engine::Fields& f) {
    f.Field("bloodParticles", &ParticleManager::bloodParticles);
    f.Field("stunParticles", &ParticleManager::stunParticles);
}

}  // namespace Target
