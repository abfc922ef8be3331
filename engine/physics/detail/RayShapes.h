#pragma once
#include <LinearMath/btTransform.h>

class btCollisionShape;

namespace engine::detail {

/// Where a ray first enters a shape.
struct RayEntry {
    btScalar distance = 0;
    btVector3 normal{0, 0, 0};
};

/// Exact ray test against a box, sphere or capsule placed at `pose` (the only shapes colliders make).
/// `direction` is unit length; rays that start inside the shape do not hit it. False for a miss, a hit
/// beyond `maxDistance`, or another kind of shape.
bool RayEnters(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
               const btVector3& direction, btScalar maxDistance, RayEntry& entry);

}  // namespace engine::detail
