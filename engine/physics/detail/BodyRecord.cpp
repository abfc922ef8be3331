/*
 * Answers which Bullet body and which collider a record stands for, depending on its kind.
 */
#include "engine/physics/detail/BodyRecord.h"

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

// Defined where Bullet's types are complete, since the unique_ptr members cannot delete
// forward-declared ones.
BodyRecord::BodyRecord() = default;
BodyRecord::~BodyRecord() = default;

btRigidBody* BodyRecord::body() const {
    return kind == BodyKind::Rigid ? static_cast<btRigidBody*>(object.get()) : nullptr;
}

bool BodyRecord::isDynamic() const {
    return kind == BodyKind::Rigid && !kinematic;
}

Collider* BodyRecord::ColliderAt(int childIndex) const {
    if (colliders.empty()) return nullptr;
    // These records hold one collider, so the index is ignored.
    if (kind != BodyKind::Rigid) return colliders.front();
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= colliders.size()) return nullptr;
    return colliders[static_cast<std::size_t>(childIndex)];
}

JointRecord::JointRecord() = default;
JointRecord::~JointRecord() = default;

}  // namespace engine::detail
