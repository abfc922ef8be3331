/*
 * Places the primitives of a compound and measures the box around them. AddPart stores position,
 * rotation and scale separately, and LocalMatrix joins them when asked. LocalBounds runs each part
 * through that matrix, so later edits to a part show in the next call.
 */
#include "engine/graphics/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/graphics/MeshGenerator.h"

namespace engine {

glm::mat4 MeshRenderer::Part::LocalMatrix() const {
    // Read right to left: scale acts first, in the part's own axes, then rotation, then
    // translation. Another order would shear the part or scale its offset.
    return glm::translate(glm::mat4(1), localPosition) * glm::mat4_cast(localRotation) *
           glm::scale(glm::mat4(1), localScale);
}

MeshRenderer::Part& MeshRenderer::AddPart(PrimitiveType type, const Material& partMaterial,
                                          const glm::vec3& position, const glm::vec3& scale,
                                          const glm::vec3& eulerDegrees) {
    Part part;
    part.primitive = type;
    part.material = partMaterial;
    part.localPosition = position;
    part.localScale = scale;
    // Same order as Transform: Z, then X, then Y.
    const glm::vec3 r = glm::radians(eulerDegrees);
    part.localRotation = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    parts.push_back(part);
    // The reference points into the vector, so a later AddPart may reallocate and leave it
    // dangling.
    return parts.back();
}

void MeshRenderer::LocalBounds(glm::vec3& center, glm::vec3& halfExtents) const {
    if (parts.empty()) {
        center = {0, 0, 0};
        halfExtents = MeshGenerator::HalfExtents(primitive);
        return;
    }
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const Part& part : parts) {
        const glm::mat4 m = part.LocalMatrix();
        const glm::vec3 e = MeshGenerator::HalfExtents(part.primitive);
        // The box of a transformed box: centre moves, extents add up through |M|.
        const glm::vec3 c{m[3]};
        glm::vec3 r{0};
        // A unit box turned 45° about Y gets an x extent of 0.707 * 0.5 + 0.707 * 0.5 = 0.707.
        for (int axis = 0; axis < 3; ++axis) r += glm::abs(glm::vec3(m[axis])) * e[axis];
        lo = glm::min(lo, c - r);
        hi = glm::max(hi, c + r);
    }
    center = (lo + hi) * 0.5f;
    halfExtents = (hi - lo) * 0.5f;
}

}  // namespace engine
