#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PrimitiveType.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// Draws procedural primitives at its object's transform: one primitive with one material, or, when
/// `parts` is not empty, a compound of several (creatures, weapons and props built from primitives).
class MeshRenderer : public Component {
public:
    PRIMAL_COMPONENT(MeshRenderer);
    static void Describe(engine::Fields& f);

    /// One primitive of a compound, placed relative to the renderer's object.
    struct Part {
        PrimitiveType primitive = PrimitiveType::Box;
        glm::vec3 localPosition{0, 0, 0};
        glm::quat localRotation{1, 0, 0, 0};
        glm::vec3 localScale{1, 1, 1};
        Material material;

        /// Part space to renderer space.
        glm::mat4 LocalMatrix() const;

        static void Describe(engine::Fields& f);
    };

    /// The single primitive drawn when `parts` is empty.
    PrimitiveType primitive = PrimitiveType::Box;
    Material material;
    /// When not empty these are drawn instead of `primitive`/`material`.
    std::vector<Part> parts;

    /// A soft dark disc on the ground under the object (the cheap shadow of a phone game).
    bool blobShadow = false;
    /// Radius of the blob in world units; 0 sizes it from the bounds.
    float blobShadowRadius = 0;

    /// Adds a part and returns it for further settings.
    Part& AddPart(PrimitiveType type, const Material& partMaterial, const glm::vec3& position = {0, 0, 0},
                  const glm::vec3& scale = {1, 1, 1}, const glm::vec3& eulerDegrees = {0, 0, 0});

    /// Half extents of an axis-aligned box around every part in the object's local space, and its centre.
    void LocalBounds(glm::vec3& center, glm::vec3& halfExtents) const;
};

}  // namespace engine
