#pragma once
#include <glm/vec3.hpp>

#include "engine/serial/EnumNames.h"

namespace engine {

class Fields;

/// The shape of a camera shake: how a displacement along the impulse velocity plays out over time.
/// Every shape fades under an envelope that reaches exactly zero at `decayTime`.
struct ImpulseDefinition {
    enum class Shape {
        /// Rises from rest and swings: a smooth knock (sine under the envelope).
        Bump,
        /// Jumps to full displacement at once and springs back (cosine under the envelope): a gun kick.
        Recoil,
        /// A recoil with a decorrelated sideways rattle on every axis whose rates are drawn when the
        /// impulse is generated.
        Explosion,
    };
    Shape shape = Shape::Recoil;
    /// Displacement in world units per unit of impulse velocity at the peak of the envelope.
    float amplitude = 1;
    /// Oscillations per second.
    float frequency = 8;
    /// Seconds until the shake is exactly zero.
    float decayTime = 0.5f;
    /// Listeners within this distance of the impact feel all of it; 0 means everywhere.
    float impactRadius = 0;
    /// Beyond `impactRadius` the strength falls linearly to zero over this distance (0: at once).
    float dissipationDistance = 0;
    /// Strength of the sideways rattle of an explosion, relative to the main kick.
    float rattle = 0.5f;

    /// The envelope at `t` seconds: 1 at the start, exactly 0 from `decayTime` on.
    float Envelope(float t) const;
    /// Strength for a listener at `distance` from the impact, 0 to 1.
    float Attenuation(float distance) const;
    /// Displacement `t` seconds after an impulse of `velocity`. `rates` are the explosion's per-axis
    /// frequency ratios (ignored by the other shapes).
    glm::vec3 Displacement(float t, const glm::vec3& velocity, const glm::vec3& rates) const;

    static void Describe(Fields& f);
};
PRIMAL_ENUM_NAMES(ImpulseDefinition::Shape, Bump, Recoil, Explosion)

}  // namespace engine
