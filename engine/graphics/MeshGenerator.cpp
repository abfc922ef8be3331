/*
 * Generates the vertex and index data of the built-in primitives. Flat shapes are laid out by
 * AddFace, while round ones are described as rings from top to bottom that AddRings joins, with
 * AddCap closing open ends. The helpers append to the mesh they are given and offset their indices
 * by its current vertex count, so several pieces can be combined in one mesh. Parts that meet at a
 * hard edge keep separate vertices, since a vertex holds a single normal.
 */
#include "engine/graphics/MeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Returns the new vertex's index for use in triangles. The normal may have any length except zero,
// which cannot be normalised.
std::uint32_t AddVertex(MeshData& mesh, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    mesh.vertices.push_back({p, glm::normalize(n), uv});
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

void AddTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A flat rectangle centred at `center` spanning ±halfU along u and ±halfV along v, with
// cross(u, v) == n so that the triangles face along n.
void AddFace(MeshData& mesh, glm::vec3 center, glm::vec3 n, glm::vec3 u, float halfU, float halfV,
             int divisions) {
    // With n and u perpendicular unit vectors, this makes cross(u, v) equal n, the property the
    // winding below depends on.
    const glm::vec3 v = glm::cross(n, u);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    // A grid of n divisions has n + 1 vertices per side, so 10 divisions give 121 vertices and 200
    // triangles. At least one division is needed, as the uv is divided by it.
    const int row = divisions + 1;
    for (int j = 0; j <= divisions; ++j) {
        for (int i = 0; i <= divisions; ++i) {
            const float s = float(i) / float(divisions), t = float(j) / float(divisions);
            const glm::vec3 p = center + u * ((s - 0.5f) * 2 * halfU) + v * ((t - 0.5f) * 2 * halfV);
            AddVertex(mesh, p, n, {s, t});
        }
    }
    for (int j = 0; j < divisions; ++j) {
        for (int i = 0; i < divisions; ++i) {
            // a and b lie along u, d and c are the same pair one row further along v, and the quad
            // is split along the a–c diagonal.
            const std::uint32_t a = base + std::uint32_t(j * row + i), b = a + 1;
            const std::uint32_t d = a + std::uint32_t(row), c = d + 1;
            AddTriangle(mesh, a, b, c);
            AddTriangle(mesh, a, c, d);
        }
    }
}

// Rings of vertices around Y, listed from the top down; consecutive rings are joined by quads.
struct Ring {
    // Height of the ring's plane in mesh space.
    float y;
    // Exactly 0 marks a pole, where AddRings leaves out the collapsed triangles.
    float radius;
    /// Normal at angle 0 (x, y components); rotated around Y for the other angles.
    glm::vec2 normalXY;
    // Texture v shared by the whole ring; u runs from 0 to 1 around it.
    float v;
};

void AddRings(MeshData& mesh, const std::vector<Ring>& rings, int segments) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    // The last vertex repeats the first one's position with u = 1 instead of 0. Sharing it would
    // squeeze the whole texture backwards into the last segment.
    const int row = segments + 1;
    for (const Ring& ring : rings) {
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * float(j) / float(segments);
            const float c = std::cos(phi), s = std::sin(phi);
            const glm::vec3 p{ring.radius * c, ring.y, ring.radius * s};
            const glm::vec3 n{ring.normalXY.x * c, ring.normalXY.y, ring.normalXY.x * s};
            AddVertex(mesh, p, n, {float(j) / float(segments), ring.v});
        }
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        // At a pole all vertices of the ring coincide, so one triangle of each quad would have no
        // area. A sphere with 8 segments and 4 bands thus has 48 triangles instead of 64.
        const bool topPole = rings[i].radius == 0, bottomPole = rings[i + 1].radius == 0;
        for (int j = 0; j < segments; ++j) {
            const std::uint32_t a = base + std::uint32_t(int(i) * row + j), d = a + 1;
            const std::uint32_t b = a + std::uint32_t(row), c = b + 1;
            // Going down a ring is −Y and around is +φ: (a, d, c) and (a, c, b) face outwards.
            if (!topPole) AddTriangle(mesh, a, d, c);
            if (!bottomPole) AddTriangle(mesh, a, c, b);
        }
    }
}

// Closes a ring with a triangle fan around a centre vertex. The rim gets its own vertices because
// its normal points along Y, unlike that of the side, and the uv maps the disc onto a circle
// within the texture.
void AddCap(MeshData& mesh, float y, float radius, bool up, int segments) {
    const glm::vec3 n{0, up ? 1.f : -1.f, 0};
    const std::uint32_t center = AddVertex(mesh, {0, y, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2 * kPi * float(j) / float(segments);
        const float c = std::cos(phi), s = std::sin(phi);
        AddVertex(mesh, {radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int j = 0; j < segments; ++j) {
        const std::uint32_t p = first + std::uint32_t(j), q = p + 1;
        // Angles run from +X towards +Z, so centre, p, q faces down and the upper cap has to swap
        // the last two.
        if (up) {
            AddTriangle(mesh, center, q, p);
        } else {
            AddTriangle(mesh, center, p, q);
        }
    }
}

// Half a sphere's worth of rings from angle theta0 to theta1 (0 = top), shifted by yOffset.
void AppendSphereRings(std::vector<Ring>& rings, float radius, float theta0, float theta1, int steps,
                       float yOffset, float v0, float v1) {
    for (int k = 0; k <= steps; ++k) {
        const float f = float(k) / float(steps);
        const float theta = theta0 + (theta1 - theta0) * f;
        float r = radius * std::sin(theta);
        if (k == 0 && theta0 == 0) r = 0;
        // In float, the sine of kPi is a tiny non-zero number. Without an exact 0, AddRings would
        // not recognise the bottom pole and would emit slivers there.
        if (k == steps && theta1 == kPi) r = 0;
        rings.push_back(
            {yOffset + radius * std::cos(theta), r, {std::sin(theta), std::cos(theta)}, v0 + (v1 - v0) * f});
    }
}

}  // namespace

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return "box";
        case PrimitiveType::Sphere:
            return "sphere";
        case PrimitiveType::Capsule:
            return "capsule";
        case PrimitiveType::Cylinder:
            return "cylinder";
        case PrimitiveType::Cone:
            return "cone";
        case PrimitiveType::Plane:
            return "plane";
        case PrimitiveType::Quad:
            return "quad";
    }
    // Reached for a value outside the enumerators, which is then treated as a box, as in Generate.
    return "box";
}

// Searches through PrimitiveName so that both directions share one list of names. The match is
// case-sensitive, name must not be null, and out is left untouched when nothing matches.
bool PrimitiveFromName(const char* name, PrimitiveType& out) {
    // Relies on the enumerators running from 0 to kPrimitiveTypeCount - 1 without gaps.
    for (int i = 0; i < kPrimitiveTypeCount; ++i) {
        const auto type = static_cast<PrimitiveType>(i);
        if (std::strcmp(PrimitiveName(type), name) == 0) {
            out = type;
            return true;
        }
    }
    return false;
}

MeshData MeshGenerator::Generate(PrimitiveType type, int segments) {
    // Three segments are the fewest that enclose a volume. The round shapes repeat this check
    // because they can also be called directly; the flat ones ignore the count.
    segments = std::max(segments, 3);
    switch (type) {
        case PrimitiveType::Box:
            return Box();
        case PrimitiveType::Sphere:
            return Sphere(segments);
        case PrimitiveType::Capsule:
            return Capsule(segments);
        case PrimitiveType::Cylinder:
            return Cylinder(segments);
        case PrimitiveType::Cone:
            return Cone(segments);
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::Quad:
            return Quad();
    }
    return Box();
}

MeshData MeshGenerator::Box() {
    MeshData mesh;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The u direction of each face. On the four side faces cross(normal, tangent) gives +Y, so
    // textures stand upright there.
    const glm::vec3 tangents[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
    // Six faces of 4 vertices each, 24 rather than 8, so that every face keeps its own normal and
    // full uv range.
    for (int f = 0; f < 6; ++f) AddFace(mesh, normals[f] * 0.5f, normals[f], tangents[f], 0.5f, 0.5f, 1);
    return mesh;
}

MeshData MeshGenerator::Sphere(int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    std::vector<Ring> rings;
    // Half as many bands as segments, since top to bottom is half a turn. The minimum of 2 matters
    // for 3 segments: a single band would join two poles and produce no triangles.
    AppendSphereRings(rings, 0.5f, 0, kPi, std::max(segments / 2, 2), 0, 1, 0);
    AddRings(mesh, rings, segments);
    return mesh;
}

MeshData MeshGenerator::Capsule(int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    std::vector<Ring> rings;
    const int steps = std::max(segments / 4, 2);
    AppendSphereRings(rings, 0.5f, 0, kPi / 2, steps, 0.5f, 1, 0.75f);
    // Each half has its own ring at the equator, at y = 0.5 and y = -0.5, and AddRings joins the
    // two into the straight wall. The total height is 2, with v from 0.75 to 0.25 along the wall.
    AppendSphereRings(rings, 0.5f, kPi / 2, kPi, steps, -0.5f, 0.25f, 0);
    AddRings(mesh, rings, segments);
    return mesh;
}

MeshData MeshGenerator::Cylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    // Both side normals are horizontal; the caps bring their own vertices, which keeps the rims
    // sharp.
    AddRings(mesh, {{1, 0.5f, {1, 0}, 1}, {-1, 0.5f, {1, 0}, 0}}, segments);
    AddCap(mesh, 1, 0.5f, true, segments);
    AddCap(mesh, -1, 0.5f, false, segments);
    return mesh;
}

MeshData MeshGenerator::Cone(int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    // Side normal of a cone 1 tall with base radius 0.5: (h, r) rotated, normalised.
    const glm::vec2 n = glm::normalize(glm::vec2(1.f, 0.5f));
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int j = 0; j < segments; ++j) {
        // One apex vertex per segment so each side triangle gets its own mid-angle normal.
        const float mid = 2 * kPi * (float(j) + 0.5f) / float(segments);
        AddVertex(mesh, {0, 0.5f, 0}, {n.x * std::cos(mid), n.y, n.x * std::sin(mid)},
                  {(float(j) + 0.5f) / float(segments), 1});
    }
    // The base ring is shared by neighbouring side triangles, so shading stays smooth around the
    // cone. With 12 segments there are 12 apex, 13 ring and 14 cap vertices.
    const auto ring = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2 * kPi * float(j) / float(segments);
        const float c = std::cos(phi), s = std::sin(phi);
        AddVertex(mesh, {0.5f * c, -0.5f, 0.5f * s}, {n.x * c, n.y, n.x * s},
                  {float(j) / float(segments), 0});
    }
    for (int j = 0; j < segments; ++j)
        AddTriangle(mesh, base + std::uint32_t(j), ring + std::uint32_t(j) + 1, ring + std::uint32_t(j));
    AddCap(mesh, -0.5f, 0.5f, false, segments);
    return mesh;
}

MeshData MeshGenerator::Plane() {
    MeshData mesh;
    // A 10 by 10 square facing up, cut into cells of 1 by 1, with the texture's 0–1 range spread
    // once over the whole plane.
    AddFace(mesh, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 5, 5, 10);
    return mesh;
}

MeshData MeshGenerator::Quad() {
    MeshData mesh;
    // Faces -Z. With u along -X, v comes out as +Y, so the grid's s coordinate grows against x.
    AddFace(mesh, {0, 0, 0}, {0, 0, -1}, {-1, 0, 0}, 0.5f, 0.5f, 1);
    // The face was laid out mirrored; give it the upright uv a sprite expects (0,0 bottom-left).
    for (auto& v : mesh.vertices) v.uv = {v.position.x + 0.5f, v.position.y + 0.5f};
    return mesh;
}

glm::vec3 MeshGenerator::HalfExtents(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
        case PrimitiveType::Sphere:
        case PrimitiveType::Cone:
            return {0.5f, 0.5f, 0.5f};
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            return {0.5f, 1, 0.5f};
        case PrimitiveType::Plane:
            return {5, 0, 5};
        case PrimitiveType::Quad:
            return {0.5f, 0.5f, 0};
    }
    return {0.5f, 0.5f, 0.5f};
}

}  // namespace engine
