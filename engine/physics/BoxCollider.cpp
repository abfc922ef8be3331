/*
 * Describes the box in local space; Collider::worldShape applies the transform and scale.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

detail::ShapeDesc BoxCollider::DescribeShape() const {
    detail::ShapeDesc shape;
    shape.kind = detail::ShapeKind::Box;
    shape.center = center;
    shape.size = size;
    return shape;
}

}  // namespace engine
