#pragma once
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Manager {

/// The fortune wheel between two stages. The build's switch keeps it off, and the wheel itself (disc,
/// prizes, close-up camera) is not built: a start request is refused with an error line and the
/// completion runs at once, so the level goes on.
class FortuneWheelMechanic : public engine::Component {
public:
    PRIMAL_COMPONENT(FortuneWheelMechanic);
    static void Describe(engine::Fields&) {}

    FortuneWheelMechanic() = default;
    FortuneWheelMechanic(const FortuneWheelMechanic& other) : engine::Component(other) {}

    /// Drops the wheel at the pose; `onCompleted` runs when it has gone.
    void StartMechanic(const glm::vec3& spawnPos, const glm::quat& spawnRot, std::function<void()> onCompleted);

    /// Between StartMechanic and the completion.
    bool isRunning() const { return _isRunning; }
    /// Start requests refused because there is no wheel.
    int refusedStarts() const { return _refusedStarts; }

private:
    bool _isRunning = false;
    int _refusedStarts = 0;
};

}  // namespace Manager
