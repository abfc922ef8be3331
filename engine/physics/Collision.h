#pragma once
#include <span>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point where two colliders touch, seen from the receiving side.
struct ContactPoint {
    /// World position of the contact.
    glm::vec3 point{0};
    /// World unit normal pointing from the other collider towards this one.
    glm::vec3 normal{0};
    /// Metres the surfaces are apart (negative while they overlap).
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A contact handed to OnCollisionEnter/Stay/Exit. It describes the *other* object; it and its contact
/// list are valid only during the callback.
struct Collision {
    Collider* collider = nullptr;
    /// The other collider's body, or null when it is static.
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    /// Velocity of the other object minus this one's at the first contact, taken before the step
    /// resolved it (metres per second). Zero on exit.
    glm::vec3 relativeVelocity{0};
    /// Total impulse the step applied to this object through the contact (newton seconds).
    glm::vec3 impulse{0};
    /// Empty on exit.
    std::span<const ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace engine
