#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct MeshVertex {
    glm::vec3 position{0};
    /// Unit length, pointing out of the surface.
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
};

/// An indexed triangle list. Triangles are wound so that cross(b − a, c − a) points out of the surface
/// (the renderer draws with clockwise front faces because the world is left-handed).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

}  // namespace engine
