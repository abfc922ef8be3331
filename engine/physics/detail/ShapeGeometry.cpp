/*
 * Bakes position, rotation and scale into a collider's shape, then derives nearest points, volume,
 * Bullet shapes and inertia from the result. MakeWorldShape comes first: the other functions read
 * the scaled sizes it leaves behind and rely on its lower limits instead of handling zero sizes
 * themselves. Which fields hold meaningful values depends on the kind.
 */
#include "engine/physics/detail/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine::detail {
namespace {

// Lower limit for half extents and radii, so that a zero size or scale gives a very thin solid and
// not a degenerate one. A box edge of 0 ends up 0.0002 long.
constexpr float kMinExtent = 1e-4f;

// Values other than 0 and 2 give the Y axis.
glm::vec3 AxisVector(int direction) {
    return direction == 0 ? glm::vec3{1, 0, 0} : direction == 2 ? glm::vec3{0, 0, 1} : glm::vec3{0, 1, 0};
}

}  // namespace

WorldShape MakeWorldShape(const ShapeDesc& shape, const glm::vec3& position, const glm::quat& rotation,
                          const glm::vec3& scale) {
    // Sizes use the absolute scale while the centre offset keeps the sign, so a negative scale
    // mirrors the offset without producing negative extents.
    const glm::vec3 s = glm::abs(scale);
    WorldShape w;
    w.kind = shape.kind;
    w.rotation = rotation;
    // The offset is scaled, then rotated, then moved. With no rotation, position (5, 0, 0), scale
    // 2 and centre (1, 0, 0) give (7, 0, 0).
    w.center = position + rotation * (scale * shape.center);
    switch (shape.kind) {
        case ShapeKind::Box:
            w.halfExtents = glm::max(glm::abs(shape.size) * s * 0.5f, glm::vec3(kMinExtent));
            break;
        case ShapeKind::Sphere:
            // A sphere cannot stretch into an ellipsoid, so the largest axis decides: radius 0.5
            // at scale (1, 3, 2) becomes 1.5.
            w.radius = std::max(std::abs(shape.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
            break;
        case ShapeKind::Capsule: {
            const int d = std::clamp(shape.direction, 0, 2);
            const float along = s[d];
            // The modulo picks the two axes other than d, and the larger one scales the radius.
            const float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
            w.radius = std::max(std::abs(shape.radius) * across, kMinExtent);
            // The height includes both caps, so the radius comes off each half: height 2 and
            // radius 0.5 leave 0.5. A capsule shorter than its diameter gets 0 and behaves as a
            // sphere.
            w.halfSegment = std::max(0.f, std::abs(shape.height) * along * 0.5f - w.radius);
            w.axis = rotation * AxisVector(d);
            w.direction = d;
            break;
        }
    }
    return w;
}

glm::vec3 ClosestPoint(const WorldShape& shape, const glm::vec3& p) {
    switch (shape.kind) {
        case ShapeKind::Sphere: {
            const glm::vec3 d = p - shape.center;
            const float len = glm::length(d);
            // The inside test also catches p at the very centre, where the division would be by
            // zero.
            return len <= shape.radius ? p : shape.center + d * (shape.radius / len);
        }
        case ShapeKind::Box: {
            const glm::vec3 local = glm::inverse(shape.rotation) * (p - shape.center);
            const glm::vec3 clamped = glm::clamp(local, -shape.halfExtents, shape.halfExtents);
            // Returning p itself avoids the rounding of a trip through the box's frame and back,
            // so callers get exactly zero distance for points inside.
            if (clamped == local) return p;
            return shape.center + shape.rotation * clamped;
        }
        case ShapeKind::Capsule: {
            // Projecting p on the axis and clamping to the segment reduces the rest to the sphere
            // case.
            const float t =
                std::clamp(glm::dot(p - shape.center, shape.axis), -shape.halfSegment, shape.halfSegment);
            const glm::vec3 onSegment = shape.center + shape.axis * t;
            const glm::vec3 d = p - onSegment;
            const float len = glm::length(d);
            return len <= shape.radius ? p : onSegment + d * (shape.radius / len);
        }
    }
    return p;
}

float Volume(const WorldShape& shape) {
    const float pi = glm::pi<float>();
    switch (shape.kind) {
        case ShapeKind::Box:
            return 8 * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
        case ShapeKind::Sphere:
            return 4.f / 3.f * pi * shape.radius * shape.radius * shape.radius;
        case ShapeKind::Capsule:
            // A cylinder plus two half spheres that make one whole sphere, with pi r^2 factored
            // out.
            return pi * shape.radius * shape.radius * (2 * shape.halfSegment + 4.f / 3.f * shape.radius);
    }
    return 0;
}

std::unique_ptr<btCollisionShape> NewBulletShape(const WorldShape& shape) {
    switch (shape.kind) {
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(
                btVector3(shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z));
            // The margin rounds the corners inside the given extents; thin boxes need a thinner one.
            const float smallest = std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
            // For a smallest half extent of 0.05 the margin is 0.01; from 0.2 upwards it stays at
            // 0.04.
            box->setMargin(std::min(btScalar(0.04), btScalar(0.2f * smallest)));
            return box;
        }
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(shape.radius);
        case ShapeKind::Capsule: {
            // Bullet's capsule height is the distance between the cap centres, without the caps.
            // The chosen class fixes the local axis; world rotation is not part of the shape.
            const btScalar height = 2 * shape.halfSegment;
            if (shape.direction == 0) return std::make_unique<btCapsuleShapeX>(shape.radius, height);
            if (shape.direction == 2) return std::make_unique<btCapsuleShapeZ>(shape.radius, height);
            return std::make_unique<btCapsuleShape>(shape.radius, height);
        }
    }
    return nullptr;
}

glm::vec3 LocalInertia(const WorldShape& shape, float mass) {
    switch (shape.kind) {
        case ShapeKind::Box: {
            const glm::vec3 e = shape.halfExtents * 2.f;
            return mass / 12.f *
                   glm::vec3{e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y};
        }
        case ShapeKind::Sphere:
            return glm::vec3(0.4f * mass * shape.radius * shape.radius);
        case ShapeKind::Capsule: {
            // Cylinder plus two half spheres, each part weighted by its volume.
            const float r = shape.radius, h = 2 * shape.halfSegment, pi = glm::pi<float>();
            const float vCyl = pi * r * r * h, vCaps = 4.f / 3.f * pi * r * r * r;
            const float total = vCyl + vCaps;
            // The caps take whatever mass the cylinder does not, so the parts always add up to the
            // full mass. With no segment the cylinder's share is 0.
            const float mCyl = total > 0 ? mass * vCyl / total : 0, mCaps = mass - mCyl;
            const float axial = mCyl * r * r / 2 + mCaps * 0.4f * r * r;
            // A half sphere's centre of mass lies 3r/8 from its flat face, and that face is h/2
            // from the capsule's centre.
            const float capOffset = h / 2 + 3.f * r / 8;
            // The 9/64 r^2 term is (3r/8)^2: subtracting it moves the caps' inertia from the
            // sphere centre to their own centre of mass, and capOffset then moves it out to the
            // capsule's centre. With h = 0 the two cancel and leave a sphere's 0.4 m r^2.
            const float across = mCyl * (3 * r * r + h * h) / 12 + mCaps * (0.4f * r * r - 9.f / 64 * r * r) +
                                 mCaps * capOffset * capOffset;
            glm::vec3 inertia(across);
            inertia[shape.direction] = axial;
            return inertia;
        }
    }
    return glm::vec3(mass);
}

}  // namespace engine::detail
