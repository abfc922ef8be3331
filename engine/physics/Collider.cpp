/*
 * Registers colliders with the physics system while enabled and answers shape queries. A null
 * system in the link means there is nothing to unregister.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/detail/BodyRecord.h"

namespace engine {

Collider::~Collider() {
    if (_link.system != nullptr) _link.system->Unregister(*this);
}

void Collider::OnEnable() {
    world().GetSystem<PhysicsSystem>().Register(*this);
}

void Collider::OnDisable() {
    if (_link.system != nullptr) _link.system->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (_link.system == nullptr) return nullptr;
    // Flushed before the record is read, so the answer reflects whatever the flush changes.
    _link.system->Flush();
    const detail::BodyRecord* r = _link.record;
    return r != nullptr && r->kind != detail::BodyKind::Static ? r->rigidbody : nullptr;
}

// Computed afresh from the transform on each call, so it works without registration.
detail::WorldShape Collider::worldShape() const {
    const Transform& t = transform();
    return detail::MakeWorldShape(DescribeShape(), t.position(), t.rotation(), t.lossyScale());
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& position) const {
    return detail::ClosestPoint(worldShape(), position);
}

}  // namespace engine
