#pragma once
#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class btCollisionShape;

namespace engine::detail {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

/// A collider's shape in its object's local space, before scale.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0};
    /// Box edge lengths.
    glm::vec3 size{1};
    float radius = 0.5f;
    /// Capsule length including both caps.
    float height = 2;
    /// Capsule axis: 0 = X, 1 = Y, 2 = Z.
    int direction = 1;
    bool operator==(const ShapeDesc&) const = default;
};

/// The same shape placed in the world with scale applied.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0};
    glm::quat rotation{1, 0, 0, 0};
    /// Box half edge lengths.
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    /// Capsule: half the length of the segment between the cap centres.
    float halfSegment = 0;
    /// Capsule: world unit axis, and the local axis it came from (0 = X, 1 = Y, 2 = Z).
    glm::vec3 axis{0, 1, 0};
    int direction = 1;
};

WorldShape MakeWorldShape(const ShapeDesc& shape, const glm::vec3& position, const glm::quat& rotation,
                          const glm::vec3& scale);
/// The point of the solid nearest to p; p itself when inside.
glm::vec3 ClosestPoint(const WorldShape& shape, const glm::vec3& p);
float Volume(const WorldShape& shape);
/// A Bullet shape with the dimensions of `shape`, centred on its own origin.
std::unique_ptr<btCollisionShape> NewBulletShape(const WorldShape& shape);
/// Inertia of a solid of this shape and mass about its centre, in its own axes (kg m^2).
glm::vec3 LocalInertia(const WorldShape& shape, float mass);

}  // namespace engine::detail
