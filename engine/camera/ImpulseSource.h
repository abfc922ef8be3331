#pragma once
#include <glm/vec3.hpp>

#include "engine/camera/ImpulseDefinition.h"
#include "engine/core/Component.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// Emits camera shakes that every ImpulseListener in range feels.
class ImpulseSource : public Component {
public:
    PRIMAL_COMPONENT(ImpulseSource);
    static void Describe(engine::Fields& f);

    ImpulseDefinition definition;
    /// The impulse velocity of GenerateImpulse() and, scaled, of GenerateImpulse(force).
    glm::vec3 defaultVelocity{0, -1, 0};
    /// The shake runs on real time (it plays out while the game is slowed or paused).
    bool ignoreTimeScale = false;

    /// At this object's position with `defaultVelocity`.
    void GenerateImpulse();
    /// At this object's position with `defaultVelocity` × `force`.
    void GenerateImpulse(float force);
    /// At this object's position with the given velocity.
    void GenerateImpulse(const glm::vec3& velocity);
    /// At a world position with the given velocity.
    void GenerateImpulseAt(const glm::vec3& position, const glm::vec3& velocity);
};

}  // namespace engine
