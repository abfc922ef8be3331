#pragma once
#include "engine/physics/Collider.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// A box centred on `center`, `size` metres along the object's local axes (scaled by the transform).
class BoxCollider final : public Collider {
public:
    PRIMAL_COMPONENT(BoxCollider);
    static void Describe(engine::Fields& f);

    glm::vec3 size{1};

    detail::ShapeDesc DescribeShape() const override;
};

}  // namespace engine
