#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Camera;
class Fields;
}  // namespace engine

namespace Player {

/// Turns a character's head towards a point near the camera that wanders every 1 to 2.5 s of real time;
/// every head in the scene shares the same wandering point.
class LookAtCamera : public engine::Component {
public:
    PRIMAL_COMPONENT(LookAtCamera);
    static void Describe(engine::Fields&) {}

    /// Turn rate: the interpolation factor is this times the real frame time.
    static constexpr float kTurnRate = 6.5f;

    void Start() override;
    void LateUpdate() override;

    /// The shared offset (camera right, camera up) and when it changes next (real time).
    static glm::vec2 randomLookOffset() { return _randomLookOffet; }
    static void ResetShared() {
        _nextRandomLookOffsetSetTime = 0;
        _randomLookOffet = glm::vec2(0);
    }

private:
    engine::Ref<engine::Camera> _mainCamera;
    static inline double _nextRandomLookOffsetSetTime = 0;
    static inline glm::vec2 _randomLookOffet{0};
};

}  // namespace Player
