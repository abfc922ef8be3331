#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Player {

/// Blinks: every 1.5 s of game time the lid turns to its closed rotation over 0.1 s and back.
class Eyelid : public engine::Component {
public:
    PRIMAL_COMPONENT(Eyelid);
    static void Describe(engine::Fields& f);

    /// Local Euler degrees of the closed lid.
    glm::vec3 localRot{0};

    static constexpr float kBlinkInterval = 1.5f;
    static constexpr float kBlinkHalf = 0.1f;

    void Awake() override;
    void Update() override;

private:
    glm::quat _awakeRot{1, 0, 0, 0};
    double _nextLidTime = 0;
};

}  // namespace Player
