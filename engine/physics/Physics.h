#pragma once
#include <limits>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class World;

/// Queries and settings of a world's physics, in the shape game code expects. Directions need not be unit
/// length; distances are metres. Queries see the bodies as of the last fixed step (plus added or removed
/// colliders); call SyncTransforms after moving static colliders by hand if a query must see it at once.
class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << Layer::IgnoreRaycast;
    /// Every layer except "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// True when the ray hits a collider within maxDistance. A ray that starts inside a collider does not
    /// hit that collider.
    static bool Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The nearest hit goes into `hit`.
    static bool Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        World& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The nearest hits that fit into `results`, nearest first; returns how many were written.
    static int RaycastNonAlloc(World& world, const glm::vec3& origin, const glm::vec3& direction,
                               std::span<RaycastHit> results, float maxDistance = Infinity,
                               int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Sweeps a sphere along the ray; colliders the sphere already overlaps at the origin are not hits.
    static bool SphereCast(World& world, const glm::vec3& origin, float radius, const glm::vec3& direction,
                           RaycastHit& hit, float maxDistance = Infinity,
                           int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(
        World& world, const glm::vec3& origin, float radius, const glm::vec3& direction,
        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(World& world, const glm::vec3& origin, float radius,
                                  const glm::vec3& direction, std::span<RaycastHit> results,
                                  float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Colliders touching or inside the sphere.
    static std::vector<Collider*> OverlapSphere(
        World& world, const glm::vec3& position, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The same into the caller's buffer, without allocating; stops when it is full and returns the count.
    static int OverlapSphereNonAlloc(World& world, const glm::vec3& position, float radius,
                                     std::span<Collider*> results, int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// The point of the collider nearest to `point` (the point itself when inside).
    static glm::vec3 ClosestPoint(const glm::vec3& point, const Collider& collider);

    /// The collision matrix of this world: layers a and b stop (or resume) colliding.
    static void IgnoreLayerCollision(World& world, int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(World& world, int layerA, int layerB);

    static glm::vec3 gravity(World& world);
    static void SetGravity(World& world, const glm::vec3& gravity);
    /// Whether queries report triggers unless told otherwise (true by default).
    static bool queriesHitTriggers(World& world);
    static void SetQueriesHitTriggers(World& world, bool hit);
    /// Pushes moved transforms and changed fields to the bodies now.
    static void SyncTransforms(World& world);
};

}  // namespace engine
