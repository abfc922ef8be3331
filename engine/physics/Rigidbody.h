#pragma once
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

class PhysicsSystem;
namespace detail {
struct BodyRecord;
}

/// Puts its object under the physics simulation. The colliders on the object and on children without a
/// rigidbody of their own form its shape; its centre of mass is their volume-weighted centre. A dynamic
/// body writes its transform after each step; a kinematic one follows its transform (or MovePosition).
/// Moving the transform of a dynamic body teleports it and keeps its velocity.
/// The public fields are read at the next step, or at once by any operation below.
class Rigidbody final : public Component {
public:
    PRIMAL_COMPONENT(Rigidbody);
    static void Describe(engine::Fields& f);

    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    /// Kilograms; values below 1e-4 are raised to it.
    float mass = 1;
    /// Linear damping: the velocity decays by exp(-drag * seconds).
    float drag = 0;
    /// Angular damping, same law as drag.
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Moved only by its transform or MovePosition/MoveRotation; pushes dynamic bodies, is not pushed.
    bool isKinematic = false;
    /// False: the body collides with nothing (queries still find its colliders).
    bool detectCollisions = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    /// Kinetic energy per kilogram (J/kg) below which the body may fall asleep after a while.
    float sleepThreshold = 0.005f;

    /// Metres per second.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    /// Radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);
    /// Velocity of a world point carried by the body.
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    /// Centre of mass in the object's local axes (unscaled metres from the object's origin).
    glm::vec3 centerOfMass() const;
    glm::vec3 worldCenterOfMass() const;
    /// Principal moments (kg m^2) about the object's local axes through the centre of mass.
    glm::vec3 inertiaTensor() const;

    /// A push through the centre of mass (no turning); ignored while kinematic.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// A turn about world axes; VelocityChange adds radians per second directly.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// A push at a world point: moves and turns the body.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::Force);
    /// A push away from `position`, through the centre of mass, scaled by 1 - distance / radius where the
    /// distance is measured to the nearest point of the body's colliders (nothing beyond the radius; a radius
    /// of 0 gives the full force everywhere). The push direction is taken from a centre lowered by
    /// `upwardsModifier` metres, which lifts the body.
    void AddExplosionForce(float explosionForce, const glm::vec3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    /// Stops the body and lets it rest until something touches it or a force is added.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    /// Kinematic: moves there during the next step (pushing what is in the way). Dynamic: teleports there at
    /// the next step.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;

    struct Applied {
        float mass = -1, drag = -1, angularDrag = -1, sleepThreshold = -1;
        bool useGravity = false, isKinematic = false, detectCollisions = true;
        RigidbodyConstraints constraints = RigidbodyConstraints::None;
    };
    // Bookkeeping of the physics system; a copy starts unregistered.
    struct Link {
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) = delete;
        PhysicsSystem* system = nullptr;
        detail::BodyRecord* record = nullptr;
        bool pending = false;
        std::uint64_t version = ~std::uint64_t(0);
        Applied applied;
        bool hasMovePosition = false, hasMoveRotation = false;
        glm::vec3 movePosition{0};
        glm::quat moveRotation{1, 0, 0, 0};
    };
    Link _link;

    PhysicsSystem* Prepare() const;
};

}  // namespace engine
