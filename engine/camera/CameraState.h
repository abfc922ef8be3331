#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Fields;

/// The optical settings a virtual camera hands to the real one.
struct LensSettings {
    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    static void Describe(Fields& f);
};

/// A camera pose with its lens: what a virtual camera proposes and what a blend mixes.
struct CameraState {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    LensSettings lens;

    /// `t` = 0 gives `a`, 1 gives `b`; rotations take the short way round.
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

}  // namespace engine
