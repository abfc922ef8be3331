#pragma once
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/detail/ShapeGeometry.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;
namespace detail {
struct BodyRecord;
class ContactTracker;
}  // namespace detail

/// Base of the box, sphere and capsule colliders. A collider belongs to the nearest enabled Rigidbody on
/// its object or a parent (all such colliders form one compound body); without one it is static and
/// follows its transform. Fields are read by the physics step; a change takes effect at the next step.
class Collider : public Component {
public:
    PRIMAL_COMPONENT(Collider);
    static void Describe(engine::Fields& f);

    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

    /// Centre of the shape in the object's local space.
    glm::vec3 center{0};
    /// Reports overlaps through OnTrigger* and never pushes anything.
    bool isTrigger = false;
    /// Sliding friction; two touching surfaces use the average of theirs.
    float friction = 0.6f;
    /// 0 = no bounce, 1 = keeps all speed; averaged like friction.
    float bounciness = 0;
    /// Resists rolling (balls, capsules); 0 lets them roll on and on.
    float rollingFriction = 0;

    /// The rigidbody this collider moves with, or null when it is static (or disabled).
    Rigidbody* attachedRigidbody() const;
    /// The point of this collider's solid nearest to `position`; the position itself when inside.
    glm::vec3 ClosestPoint(const glm::vec3& position) const;
    /// The shape as it stands in the world now (from the transform, scale applied).
    detail::WorldShape worldShape() const;
    /// The shape in local space.
    virtual detail::ShapeDesc DescribeShape() const = 0;
    glm::vec3 material() const { return {friction, bounciness, rollingFriction}; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    friend class detail::ContactTracker;

    // Bookkeeping of the physics system; a copy starts unregistered.
    struct Link {
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) = delete;
        PhysicsSystem* system = nullptr;
        detail::BodyRecord* record = nullptr;
        int child = -1;
        bool pending = false;
        /// Registration order in the system: orders contact pairs the same way every run.
        std::uint64_t serial = 0;
        std::uint64_t version = ~std::uint64_t(0);
        detail::ShapeDesc shape{};
        glm::vec3 scale{1};
        bool trigger = false;
        int layer = 0;
        /// friction, bounciness, rolling friction as last applied.
        glm::vec3 material{-1};
        // Compound child pose in its body's centre-of-mass frame.
        glm::vec3 localPosition{0};
        glm::quat localRotation{1, 0, 0, 0};
    };
    Link _link;
};

}  // namespace engine
