/*
 * Refuses each start request: counts it, logs an error and runs the completion callback before
 * StartMechanic returns.
 */
#include "src/fortune/FortuneWheelMechanic.h"

#include "engine/core/Debug.h"

namespace Manager {

void FortuneWheelMechanic::StartMechanic(const glm::vec3&, const glm::quat&, std::function<void()> onCompleted) {
    ++_refusedStarts;
    engine::Debug::LogError("FortuneWheelMechanic: no fortune wheel in this scene; the level goes on without it");
    if (onCompleted) onCompleted();
}

}  // namespace Manager
