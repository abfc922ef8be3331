#pragma once
#include <glm/vec3.hpp>

#include "engine/graphics/MeshData.h"
#include "engine/graphics/PrimitiveType.h"

namespace engine {

/// Builds the triangle meshes of the procedural primitives (no graphics API needed).
class MeshGenerator {
public:
    /// Segments around the round primitives; rings follow from it.
    static constexpr int kDefaultSegments = 24;

    static MeshData Generate(PrimitiveType type, int segments = kDefaultSegments);

    static MeshData Box();
    static MeshData Sphere(int segments);
    static MeshData Capsule(int segments);
    static MeshData Cylinder(int segments);
    static MeshData Cone(int segments);
    static MeshData Plane();
    static MeshData Quad();

    /// Axis-aligned bounds of the primitive in its local space: half extents around the origin.
    static glm::vec3 HalfExtents(PrimitiveType type);
};

}  // namespace engine
