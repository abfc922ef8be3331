/*
 * Checks generated primitive meshes by their geometry instead of stored vertex lists. The
 * parameterized test takes each row of kCases at three segment counts and tests normals, indices,
 * extents, winding and closedness. The other tests compare areas with exact formulas, tie quad UVs
 * to positions and turn names into types and back. A new primitive needs its own row in kCases to
 * get the geometric checks, because that table is written by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/graphics/MeshGenerator.h"

using namespace engine;

namespace {

struct Case {
    PrimitiveType type;
    /// Closed solids around the origin: every face must point away from it.
    bool closed;
    /// Open surfaces: the single direction every face points along.
    glm::vec3 facing;
};

// Closed solids leave facing at zero, as it is read only for open surfaces.
const Case kCases[] = {
    {PrimitiveType::Box, true, {}},           {PrimitiveType::Sphere, true, {}},
    {PrimitiveType::Capsule, true, {}},       {PrimitiveType::Cylinder, true, {}},
    {PrimitiveType::Cone, true, {}},          {PrimitiveType::Plane, false, {0, 1, 0}},
    {PrimitiveType::Quad, false, {0, 0, -1}},
};

class PrimitiveMesh : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveMesh, HasUnitNormalsIndicesInRangeAndOutwardWinding) {
    const Case c = GetParam();
    // Three is the fewest sides with which a ring still encloses an area.
    for (int segments : {3, 8, MeshGenerator::kDefaultSegments}) {
        SCOPED_TRACE(std::string(PrimitiveName(c.type)) + " segments " + std::to_string(segments));
        const MeshData mesh = MeshGenerator::Generate(c.type, segments);
        // An empty mesh would pass the loops below without a single check.
        ASSERT_FALSE(mesh.vertices.empty());
        ASSERT_GT(mesh.TriangleCount(), 0u);
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        const glm::vec3 half = MeshGenerator::HalfExtents(c.type);
        for (const MeshVertex& v : mesh.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
            // An upper limit, not an equality: a coarse ring need not reach the full extent on
            // each axis.
            for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(v.position[axis]), half[axis] + 1e-4f);
            EXPECT_GE(v.uv.x, -1e-5f);
            EXPECT_LE(v.uv.x, 1 + 1e-5f);
        }
        // Ends the test on a bad index, before the triangle loop uses the indices to read
        // vertices.
        for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());

        float area = 0;
        glm::vec3 areaVector{0};
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const MeshVertex& a = mesh.vertices[mesh.indices[t]];
            const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
            const MeshVertex& d = mesh.vertices[mesh.indices[t + 2]];
            // Points along the face as wound, with twice the triangle's area as its length; the
            // checks and sums below all use it.
            const glm::vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
            // A zero cross product has no direction, so the sign tests and normalize below would
            // mean nothing.
            ASSERT_GT(glm::length(cross), 1e-7f) << "degenerate triangle " << t / 3;
            EXPECT_GT(glm::dot(cross, a.normal + b.normal + d.normal), 0)
                << "winding disagrees with normals, triangle " << t / 3;
            // For these solids around the origin, the direction to a face's centre leads outwards,
            // so a positive dot product means an outward face.
            const glm::vec3 centroid = (a.position + b.position + d.position) / 3.f;
            if (c.closed) {
                EXPECT_GT(glm::dot(cross, centroid), 0) << "faces inwards, triangle " << t / 3;
            } else {
                // Allows a tilt of about 2.6 degrees.
                EXPECT_GT(glm::dot(glm::normalize(cross), c.facing), 0.999f);
            }
            area += glm::length(cross) / 2;
            areaVector += cross / 2.f;
        }
        // A closed surface has no hole: its oriented area sums to zero.
        if (c.closed) {
            // Scaled by the total area, so the tolerance fits the size: a box of area 6 may be off
            // by 0.006.
            EXPECT_LT(glm::length(areaVector), 1e-3f * area);
        }
    }
}

// The primitive's name becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(AllPrimitives, PrimitiveMesh, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(PrimitiveName(info.param.type)); });

TEST(MeshGenerator, RoundPrimitivesApproachTheirExactAreas) {
    constexpr float kPi = 3.14159265f;
    auto area = [](const MeshData& mesh) {
        float total = 0;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const glm::vec3 a = mesh.vertices[mesh.indices[t]].position;
            total += glm::length(glm::cross(mesh.vertices[mesh.indices[t + 1]].position - a,
                                            mesh.vertices[mesh.indices[t + 2]].position - a)) /
                     2;
        }
        return total;
    };
    // Sphere of radius 0.5; capsule: sphere plus a 1-long side; cylinder: 2-long side plus two caps.
    EXPECT_NEAR(area(MeshGenerator::Sphere(64)), kPi, 0.01f);
    // The side is the circumference, π for radius 0.5, times length 1. Flat facets only
    // approximate round surfaces, hence 64 segments and a wider tolerance than for the box.
    EXPECT_NEAR(area(MeshGenerator::Capsule(64)), kPi + kPi, 0.02f);
    EXPECT_NEAR(area(MeshGenerator::Cylinder(64)), 2 * kPi + 2 * kPi * 0.25f, 0.02f);
    EXPECT_NEAR(area(MeshGenerator::Box()), 6, 1e-5f);
    EXPECT_NEAR(area(MeshGenerator::Plane()), 100, 1e-3f);
}

TEST(MeshGenerator, QuadUvStartsAtItsBottomLeft) {
    const MeshData quad = MeshGenerator::Quad();
    for (const MeshVertex& v : quad.vertices) {
        // The quad runs from −0.5 to 0.5, so −0.5 maps to 0 and 0.5 to 1.
        EXPECT_NEAR(v.uv.x, v.position.x + 0.5f, 1e-6f);
        EXPECT_NEAR(v.uv.y, v.position.y + 0.5f, 1e-6f);
    }
}

TEST(PrimitiveType, NamesRoundTripAndUnknownNamesAreRefused) {
    // The cast needs the enum values to run from 0 without gaps.
    for (int i = 0; i < kPrimitiveTypeCount; ++i) {
        PrimitiveType parsed = PrimitiveType::Quad;
        ASSERT_TRUE(PrimitiveFromName(PrimitiveName(PrimitiveType(i)), parsed));
        EXPECT_EQ(int(parsed), i);
    }
    // Starts at a known value to show that a failed lookup leaves the output alone.
    PrimitiveType untouched = PrimitiveType::Cone;
    EXPECT_FALSE(PrimitiveFromName("teapot", untouched));
    EXPECT_EQ(untouched, PrimitiveType::Cone);
}

}  // namespace
