#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace Weapon {

/// A transform's pose, captured to be put back later.
struct TransformHolder {
    glm::vec3 globalPos{0};
    glm::quat globalRot{1, 0, 0, 0};
    glm::vec3 localScale{1};
    glm::vec3 localPos{0};
    glm::quat localRot{1, 0, 0, 0};

    static TransformHolder Capture(const engine::Transform& transform);
    /// Writes back the local position, rotation and scale.
    void ApplyLocal(engine::Transform& transform) const;
};

}  // namespace Weapon
