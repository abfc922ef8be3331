#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// The background of cameras that clear to the skybox: a vertical gradient by view direction, from the
/// horizon up to the zenith and down to the nadir. Without one the camera's background colour is used.
class SkyGradient : public Component {
public:
    PRIMAL_COMPONENT(SkyGradient);
    static void Describe(engine::Fields& f);

    glm::vec3 topColor{0.25f, 0.50f, 0.90f};
    glm::vec3 horizonColor{0.80f, 0.90f, 1.00f};
    glm::vec3 bottomColor{0.35f, 0.40f, 0.35f};
    /// Larger values keep the horizon colour in a thinner band.
    float exponent = 0.6f;
};

}  // namespace engine
