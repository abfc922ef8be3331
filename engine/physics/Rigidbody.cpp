/*
 * Turns calls on the component into operations on its Bullet body. Enabling registers it with the
 * PhysicsSystem, and disabling or destroying it unregisters it. Queries and pushes go through
 * Prepare first, which has the system handle the component and yields null when no record exists;
 * they then return a fallback or do nothing. Setters and pushes also skip kinematic bodies, and
 * finish by activating the body so that a sleeping one reacts. MovePosition and MoveRotation
 * differ: they only store a request in the link shared with the system.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <limits>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/detail/BodyRecord.h"
#include "engine/physics/detail/BulletMath.h"

namespace engine {

using detail::ToBt;
using detail::ToGlm;

namespace {

// World inertia tensor R * diag(I) * R^T of a body.
glm::mat3 WorldInertia(const detail::BodyRecord& r, float mass) {
    const glm::mat3 rot = glm::mat3_cast(ToGlm(r.body()->getWorldTransform().getRotation()));
    // The record holds moments per kilogram: a stored 0.4 on a 5 kg body gives 2 kg m^2.
    const glm::vec3 i = r.inertia * mass;
    const glm::mat3 d(glm::vec3{i.x, 0, 0}, glm::vec3{0, i.y, 0}, glm::vec3{0, 0, i.z});
    return rot * d * glm::transpose(rot);
}

}  // namespace

Rigidbody::~Rigidbody() {
    // The pointer is null for a body that was never registered, a fresh copy included, because
    // Link's copy constructor copies nothing.
    if (_link.system != nullptr) _link.system->Unregister(*this);
}

void Rigidbody::OnEnable() {
    world().GetSystem<PhysicsSystem>().Register(*this);
}

void Rigidbody::OnDisable() {
    if (_link.system != nullptr) _link.system->Unregister(*this);
}

PhysicsSystem* Rigidbody::Prepare() const {
    if (_link.system == nullptr) return nullptr;
    // The cast lets const getters such as velocity() trigger the same update as the setters.
    _link.system->Prepare(const_cast<Rigidbody&>(*this));
    // The record can still be null here, so callers may use _link.record only after a non-null
    // result.
    return _link.record != nullptr ? _link.system : nullptr;
}

glm::vec3 Rigidbody::velocity() const {
    if (Prepare() == nullptr) return glm::vec3(0);
    return ToGlm(_link.record->body()->getLinearVelocity());
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (Prepare() == nullptr || _link.record->kinematic) return;
    btRigidBody* body = _link.record->body();
    // The factor scales each axis: with (1, 0, 1) a requested (2, 3, 4) becomes (2, 0, 4).
    // Bullet's setter does not apply it by itself.
    body->setLinearVelocity(ToBt(v) * body->getLinearFactor());
    // Bullet does not integrate sleeping bodies, so without this the new velocity would have no
    // visible effect.
    body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (Prepare() == nullptr) return glm::vec3(0);
    return ToGlm(_link.record->body()->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (Prepare() == nullptr || _link.record->kinematic) return;
    btRigidBody* body = _link.record->body();
    body->setAngularVelocity(ToBt(w) * body->getAngularFactor());
    body->activate(true);
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    if (Prepare() == nullptr) return glm::vec3(0);
    const btRigidBody* body = _link.record->body();
    // Bullet expects the offset from the centre of mass in world axes and returns linear velocity
    // plus spin cross offset. A spin of (0, 0, 2) at offset (1, 0, 0) adds (0, 2, 0).
    return ToGlm(body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getCenterOfMassPosition()));
}

glm::vec3 Rigidbody::centerOfMass() const {
    if (Prepare() == nullptr) return glm::vec3(0);
    return _link.record->centerOfMass;
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    // Without a record the object's own position stands in, rather than the zero the other getters
    // return.
    if (Prepare() == nullptr) return transform().position();
    return ToGlm(_link.record->body()->getCenterOfMassPosition());
}

glm::vec3 Rigidbody::inertiaTensor() const {
    if (Prepare() == nullptr) return glm::vec3(0);
    // Uses the mass last applied rather than the public field, which may hold a value below the
    // allowed minimum.
    return _link.record->inertia * _link.applied.mass;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (Prepare() == nullptr || _link.record->kinematic) return;
    btRigidBody* body = _link.record->body();
    const float m = _link.applied.mass;
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: 3 m/s^2 on a 2 kg body
            // becomes 6 N. Forces add up until the step, while the impulses below change the
            // velocity at once.
            body->applyCentralForce(ToBt(force * m));
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body->applyCentralImpulse(ToBt(force * m));
            break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (Prepare() == nullptr || _link.record->kinematic) return;
    btRigidBody* body = _link.record->body();
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            // Torque is inertia times angular acceleration, and the tensor must be in world axes
            // because the torque is.
            body->applyTorque(ToBt(WorldInertia(*_link.record, _link.applied.mass) * torque));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            // Bypasses inertia entirely, so the angular factor that applyTorqueImpulse would apply
            // has to be multiplied in by hand.
            body->setAngularVelocity(body->getAngularVelocity() + ToBt(torque) * body->getAngularFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    if (Prepare() == nullptr || _link.record->kinematic) return;
    btRigidBody* body = _link.record->body();
    // Bullet takes the point as a world-axis offset from the centre of mass; a zero arm moves the
    // body without turning it.
    const btVector3 arm = ToBt(position) - body->getCenterOfMassPosition();
    const float m = _link.applied.mass;
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(ToBt(force), arm);
            break;
        case ForceMode::Acceleration:
            body->applyForce(ToBt(force * m), arm);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(ToBt(force), arm);
            break;
        case ForceMode::VelocityChange:
            body->applyImpulse(ToBt(force * m), arm);
            break;
    }
    body->activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const glm::vec3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    if (Prepare() == nullptr || _link.record->kinematic) return;
    const glm::vec3 com = worldCenterOfMass();
    float distance = std::numeric_limits<float>::max();
    for (const Collider* c : _link.record->colliders)
        distance = std::min(distance, glm::length(c->ClosestPoint(explosionPosition) - explosionPosition));
    // With no colliders the maximum float would remain and put the body outside every finite
    // radius, so the centre of mass is measured instead.
    if (_link.record->colliders.empty()) distance = glm::length(com - explosionPosition);
    if (explosionRadius > 0 && distance > explosionRadius) return;
    // At radius 10 and distance 4 the body gets 0.6 of the force; at the radius itself it gets
    // none.
    const float falloff = explosionRadius > 0 ? 1 - distance / explosionRadius : 1;
    const glm::vec3 centre = explosionPosition - glm::vec3{0, upwardsModifier, 0};
    const glm::vec3 away = com - centre;
    const float length = glm::length(away);
    // When the lowered centre meets the centre of mass there is no direction to normalise, so the
    // push goes straight up.
    const glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3{0, 1, 0};
    AddForce(direction * (explosionForce * falloff), mode);
}

void Rigidbody::Sleep() {
    if (Prepare() == nullptr || _link.record->kinematic) return;
    btRigidBody* body = _link.record->body();
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    // The forced variant sets the state even where setActivationState would refuse. Velocities and
    // forces are cleared first so that old motion does not resume on waking.
    body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (Prepare() == nullptr || _link.record->kinematic) return;
    _link.record->body()->activate(true);
}

bool Rigidbody::IsSleeping() const {
    if (Prepare() == nullptr || _link.record->kinematic) return false;
    return _link.record->body()->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    // Needs no registration; a later call overwrites the target, and the flag marks it as
    // requested.
    _link.hasMovePosition = true;
    _link.movePosition = position;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    _link.hasMoveRotation = true;
    _link.moveRotation = rotation;
}

}  // namespace engine
