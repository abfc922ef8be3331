#pragma once
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;
namespace detail {
struct JointRecord;
}

enum class JointType : std::uint8_t {
    /// Ball joint: swings inside a cone about `axis` and twists about it within limits (shoulders, hips).
    ConeTwist,
    /// Turns about `axis` only, between the low and high limits (elbows, knees).
    Hinge,
};
PRIMAL_ENUM_NAMES(JointType, ConeTwist, Hinge)

/// Joins the Rigidbody on this object to `connectedBody` (or to the world when null). The joint's rest pose
/// is the pose of both bodies when the joint first comes into the simulation; the limits count from there.
/// Fields are read when the joint is created: disable and enable it to apply changes.
class Joint final : public Component {
public:
    PRIMAL_COMPONENT(Joint);
    static void Describe(engine::Fields& f);

    Joint() = default;
    Joint(const Joint&) = default;
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    JointType type = JointType::ConeTwist;
    /// The pivot in this object's local space.
    glm::vec3 anchor{0};
    /// Twist axis (cone twist) or hinge axis, in this object's local space.
    glm::vec3 axis{1, 0, 0};
    /// Cone twist: the axis of the first swing limit, in this object's local space.
    glm::vec3 swingAxis{0, 1, 0};
    /// Degrees either side of the rest pose.
    float swing1Limit = 45;
    float swing2Limit = 45;
    float twistLimit = 30;
    /// Hinge limits in degrees: how far this body may turn about `axis` (right-hand rule) from the rest pose
    /// relative to the connected body. A low limit above the high one leaves the hinge free.
    float lowLimit = -45;
    float highLimit = 45;
    /// Let the two joined bodies collide with each other.
    bool enableCollision = false;

    /// True while the joint acts in the simulation (both bodies exist).
    bool isConnected() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;

    // Bookkeeping of the physics system; a copy starts unregistered.
    struct Link {
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) = delete;
        PhysicsSystem* system = nullptr;
        detail::JointRecord* record = nullptr;
        bool pending = false;
        // The rest frames in each body's transform frame (unscaled), fixed at the first connection.
        bool framesSet = false;
        glm::vec3 selfPosition{0}, otherPosition{0};
        glm::quat selfRotation{1, 0, 0, 0}, otherRotation{1, 0, 0, 0};
    };
    Link _link;
};

}  // namespace engine
