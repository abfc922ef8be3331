#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Random.h"
#include "engine/serial/EnumNames.h"

namespace engine {

class Fields;

/// A value drawn uniformly between two bounds for each new particle (equal bounds: a constant).
struct FloatRange {
    float min = 1;
    float max = 1;
    float Sample(Random& random) const { return min == max ? min : random.Range(min, max); }
    static void Describe(Fields& f);
};

/// A colour (RGBA, 0–1) picked on the line between two colours for each new particle.
struct ColorRange {
    glm::vec4 min{1, 1, 1, 1};
    glm::vec4 max{1, 1, 1, 1};
    glm::vec4 Sample(Random& random) const { return min == max ? min : min + (max - min) * random.Value(); }
    static void Describe(Fields& f);
};

/// A number of particles emitted at once at `time` seconds into each loop, repeated `cycles` times
/// every `interval` seconds.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
    static void Describe(Fields& f);
};

/// Where new particles start and which way they fly, in the emitter's space.
struct ParticleShape {
    enum class Type {
        /// From a disc of `radius` facing +Z, spreading up to `angle` degrees from +Z towards the rim.
        Cone,
        /// From inside a ball of `radius` (its surface with `emitFromShell`), flying outwards.
        Sphere,
        /// From inside a box of `boxSize` centred on the emitter, flying along +Z.
        Box,
    };
    Type type = Type::Cone;
    /// Half-angle of the cone in degrees.
    float angle = 25;
    float radius = 1;
    glm::vec3 boxSize{1, 1, 1};
    bool emitFromShell = false;
    static void Describe(Fields& f);
};
PRIMAL_ENUM_NAMES(ParticleShape::Type, Cone, Sphere, Box)

/// One live particle. The renderer reads position, size and colour; positions are in the system's
/// simulation space (see ParticleSystem::particleToWorldMatrix).
struct Particle {
    glm::vec3 position{0};
    float size = 1;
    glm::vec4 color{1, 1, 1, 1};
    glm::vec3 velocity{0};
    /// Seconds lived and seconds it will live.
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    glm::vec4 startColor{1, 1, 1, 1};
};

}  // namespace engine
