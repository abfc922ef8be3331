#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere centred on `center`; the radius grows with the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    /// Metres.
    float radius = 0.5f;

    detail::ShapeDesc DescribeShape() const override;
};

}  // namespace engine
