#pragma once
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// A half-line; the direction is normalised.
struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
