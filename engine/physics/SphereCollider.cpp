/*
 * Describes the sphere by its local centre and radius, passed on without scaling them.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

detail::ShapeDesc SphereCollider::DescribeShape() const {
    detail::ShapeDesc shape;
    shape.kind = detail::ShapeKind::Sphere;
    shape.center = center;
    shape.radius = radius;
    return shape;
}

}  // namespace engine
