#pragma once
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// What a ray or sphere cast struck. The pointers stay valid until the end of the frame (destroys are
/// deferred); keep a Ref to hold on to the object longer.
struct RaycastHit {
    /// World point on the surface that was struck.
    glm::vec3 point{0};
    /// World surface normal at the point, unit length.
    glm::vec3 normal{0};
    /// Metres from the origin to the point (for sphere casts: how far the sphere travelled).
    float distance = 0;
    Collider* collider = nullptr;
    /// The body the collider belongs to, or null for a static collider.
    Rigidbody* rigidbody = nullptr;

    /// The rigidbody's transform when there is one, otherwise the collider's.
    Transform* transform() const;
};

}  // namespace engine
