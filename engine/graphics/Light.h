#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// The scene's sun: shines along its transform's forward. The renderer uses the first enabled light and
/// its ambient colour for every camera.
class Light : public Component {
public:
    PRIMAL_COMPONENT(Light);
    static void Describe(engine::Fields& f);

    enum class Type { Directional };

    Type type = Type::Directional;
    glm::vec3 color{1, 0.96f, 0.9f};
    float intensity = 1;
    /// Added to every lit surface (what the sun does not reach).
    glm::vec3 ambientColor{0.35f, 0.38f, 0.45f};
};
PRIMAL_ENUM_NAMES(Light::Type, Directional)

}  // namespace engine
