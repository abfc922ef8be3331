#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// Put it on the object of a CameraBrain: the brain adds the summed shake of all impulses to the
/// blended pose each frame. The shake is an offset on top of the pose, so it never accumulates, and
/// it is exactly zero once every impulse has decayed.
class ImpulseListener : public Component {
public:
    PRIMAL_COMPONENT(ImpulseListener);
    static void Describe(engine::Fields& f);

    /// Scales the positional shake.
    float gain = 1;
    /// Degrees of turn per unit of shake (x turns about up, y about right, z rolls); 0 keeps the
    /// rotation still.
    float rotationGain = 0;

    /// The shake felt at `position` (world), before `gain`.
    glm::vec3 Sample(const glm::vec3& position) const;
    /// Adds the shake felt at `position` to the pose.
    void Apply(glm::vec3& position, glm::quat& rotation);
    /// The offset added at the last Apply.
    const glm::vec3& lastOffset() const { return _lastOffset; }

private:
    glm::vec3 _lastOffset{0};
};

}  // namespace engine
