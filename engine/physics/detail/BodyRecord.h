#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btTypedConstraint;

namespace engine {
class Collider;
class Joint;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

struct JointRecord;

enum class BodyKind : std::uint8_t {
    /// One collider without a rigidbody (solid or trigger).
    Static,
    /// A rigidbody and the compound of its solid colliders.
    Rigid,
    /// A trigger collider riding on a rigidbody (triggers never join the compound: they must not push).
    Trigger,
};

/// One Bullet collision object and what it stands for. Owned by the PhysicsSystem.
struct BodyRecord {
    BodyRecord();
    ~BodyRecord();
    BodyRecord(const BodyRecord&) = delete;
    BodyRecord& operator=(const BodyRecord&) = delete;

    BodyKind kind = BodyKind::Static;
    /// Rigid: the owner. Trigger: the body it rides on. Static: null.
    Rigidbody* rigidbody = nullptr;
    /// Rigid: the compound's children in child order. Static and Trigger: exactly one.
    std::vector<Collider*> colliders;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    /// Rigid: centre of mass in the rigidbody transform's axes (unscaled metres from its origin).
    glm::vec3 centerOfMass{0};
    glm::vec3 inertia{1};
    /// Trigger: the collider's shape frame relative to its rigidbody's transform.
    glm::vec3 riderPosition{0};
    glm::quat riderRotation{1, 0, 0, 0};
    /// Rigid: triggers riding on it, and joints that use it.
    std::vector<BodyRecord*> riders;
    std::vector<JointRecord*> joints;
    /// Layer bits of the colliders (a query's first, cheap filter).
    int layerBits = 0;
    /// The layer used for the collision matrix (the rigidbody's object for Rigid).
    int layer = 0;
    bool isTrigger = false;
    /// Rigid: the applied isKinematic and detectCollisions (the fields themselves may have changed since).
    bool kinematic = false;
    bool detectCollisions = true;
    bool inWorld = false;
    bool shapeDirty = false;
    /// Position in the system's record list.
    std::size_t index = 0;
    /// Depth of the rigidbody's object in its hierarchy (parents are written back before children).
    int depth = 0;
    /// Velocities before the last step, for contact reports.
    glm::vec3 stepVelocity{0}, stepAngularVelocity{0};

    btRigidBody* body() const;
    bool isDynamic() const;
    /// The collider of a compound child index (or the only collider).
    Collider* ColliderAt(int childIndex) const;
};

struct JointRecord {
    Joint* joint = nullptr;
    BodyRecord* self = nullptr;
    BodyRecord* other = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    bool inWorld = false;
    JointRecord();
    ~JointRecord();
};

}  // namespace engine::detail
