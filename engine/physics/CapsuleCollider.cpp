/*
 * Describes the capsule by its unscaled radius, full height and axis; the base class applies the
 * transform.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

detail::ShapeDesc CapsuleCollider::DescribeShape() const {
    detail::ShapeDesc shape;
    shape.kind = detail::ShapeKind::Capsule;
    shape.center = center;
    shape.radius = radius;
    shape.height = height;
    shape.direction = direction;
    return shape;
}

}  // namespace engine
