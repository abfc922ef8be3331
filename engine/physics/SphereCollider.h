#pragma once
#include "engine/physics/Collider.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// A sphere centred on `center`; the radius grows with the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    PRIMAL_COMPONENT(SphereCollider);
    static void Describe(engine::Fields& f);

    /// Metres.
    float radius = 0.5f;

    detail::ShapeDesc DescribeShape() const override;
};

}  // namespace engine
