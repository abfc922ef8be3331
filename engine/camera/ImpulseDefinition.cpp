/*
 * Computes a shake as a pure function of its age, with no state carried between frames.
 * Displacement multiplies the velocity by amplitude, envelope and an oscillation, while
 * Attenuation is a separate factor for distance that the caller applies.
 */
#include "engine/camera/ImpulseDefinition.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
}

float ImpulseDefinition::Envelope(float t) const {
    // Written as a negated comparison so that a NaN decay time also gives 0.
    if (t < 0 || !(decayTime > 0) || t >= decayTime) return 0;
    // Halfway through the decay u is 0.5, so a quarter of the strength is left.
    const float u = 1 - t / decayTime;
    return u * u;
}

float ImpulseDefinition::Attenuation(float distance) const {
    if (impactRadius <= 0 || distance <= impactRadius) return 1;
    if (dissipationDistance <= 0) return 0;
    // With a radius of 10 and a dissipation distance of 20, a listener 25 away gets 1 - 15 / 20 =
    // 0.25.
    const float f = 1 - (distance - impactRadius) / dissipationDistance;
    return f > 0 ? f : 0;
}

glm::vec3 ImpulseDefinition::Displacement(float t, const glm::vec3& velocity, const glm::vec3& rates) const {
    const float envelope = Envelope(t);
    if (envelope == 0) return glm::vec3(0);
    const float phase = kTwoPi * frequency * t;
    const float scale = amplitude * envelope;
    switch (shape) {
        case Shape::Bump: return velocity * (scale * std::sin(phase));
        case Shape::Recoil: return velocity * (scale * std::cos(phase));
        case Shape::Explosion: {
            // The rattle starts at zero (sine), so the first frame shows exactly the main kick.
            const glm::vec3 side{std::sin(phase * rates.x), std::sin(phase * rates.y), std::sin(phase * rates.z)};
            return velocity * (scale * std::cos(phase)) + side * (scale * rattle * glm::length(velocity));
        }
    }
    return glm::vec3(0);
}

}  // namespace engine
