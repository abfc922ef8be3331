#pragma once
#include "engine/physics/Collider.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// A capsule centred on `center` along a local axis: `height` is the whole length, caps included.
class CapsuleCollider final : public Collider {
public:
    PRIMAL_COMPONENT(CapsuleCollider);
    static void Describe(engine::Fields& f);

    /// Metres.
    float radius = 0.5f;
    /// Metres, end to end; a height below twice the radius makes a sphere.
    float height = 2;
    /// The axis the capsule lies along: 0 = X, 1 = Y, 2 = Z.
    int direction = 1;

    detail::ShapeDesc DescribeShape() const override;
};

}  // namespace engine
