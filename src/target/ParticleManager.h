#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {
class ParticleSystem;
}

namespace Target {

/// The scene's blood and stun effects, each list used round-robin so a burst of hits reuses a few
/// systems instead of creating any. One per scene; the static operations do nothing without one.
class ParticleManager : public engine::Component {
public:
    PRIMAL_COMPONENT(ParticleManager);

    std::vector<engine::Ref<engine::ParticleSystem>> bloodParticles;
    std::vector<engine::Ref<engine::ParticleSystem>> stunParticles;

    ParticleManager() = default;
    ParticleManager(const ParticleManager& other);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// The manager in use, or null.
    static ParticleManager* Instance();
    /// Places the next blood effect at the hit and plays it.
    static void PlayBloodParticle(const glm::vec3& position, const glm::quat& rotation);
    /// Places the next stun effect, plays it and switches it off after `duration` seconds of real time.
    static void PlayStunParticle(const glm::vec3& position, float duration);

    int nextBloodParticleIndex() const { return _nextBloodParticleIndex; }
    int nextStunParticleIndex() const { return _nextStunParticleIndex; }

    static void Describe(engine::Fields& f);

private:
    void Blood(const glm::vec3& position, const glm::quat& rotation);
    void StunAt(const glm::vec3& position, float duration);

    static engine::Ref<ParticleManager> s_instance;
    int _nextBloodParticleIndex = 0;
    int _nextStunParticleIndex = 0;
    /// Real time at which each stun effect goes off; negative while none is due.
    std::vector<double> _stunEnds;
};

}  // namespace Target
