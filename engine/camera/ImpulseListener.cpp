/*
 * Reads the summed shake from the world's ImpulseSystem and lays it over a pose passed in by
 * reference.
 */
#include "engine/camera/ImpulseListener.h"

#include "engine/camera/ImpulseSystem.h"
#include "engine/core/World.h"

namespace engine {

glm::vec3 ImpulseListener::Sample(const glm::vec3& position) const {
    const ImpulseSystem* impulses = world().FindSystem<ImpulseSystem>();
    return impulses ? impulses->Evaluate(position) : glm::vec3(0);
}

void ImpulseListener::Apply(glm::vec3& position, glm::quat& rotation) {
    const glm::vec3 shake = Sample(position);
    // Stored before the early return, so lastOffset goes back to zero when the shake ends.
    _lastOffset = shake * gain;
    if (shake == glm::vec3(0)) return;
    position += _lastOffset;
    // The turn comes from the raw shake, so gain has no effect on it.
    if (rotationGain != 0) {
        const glm::vec3 degrees = shake * rotationGain;
        // Local axes of the camera: a shake upwards tips the view up, sideways turns it.
        const glm::quat turn = glm::angleAxis(glm::radians(degrees.x), glm::vec3{0, 1, 0}) *
                               glm::angleAxis(glm::radians(-degrees.y), glm::vec3{1, 0, 0}) *
                               glm::angleAxis(glm::radians(degrees.z), glm::vec3{0, 0, 1});
        // Multiplying on the right applies the turn in the camera's own axes; on the left it would
        // turn about the world axes.
        rotation = glm::normalize(rotation * turn);
    }
}

}  // namespace engine
