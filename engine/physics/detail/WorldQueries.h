/*
 * Gathers ray, sphere sweep and overlap queries for one physics world behind a single object that
 * stores no results between calls. Each query takes its own filter and writes to storage supplied
 * by the caller.
 */
#pragma once
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/QueryCallbacks.h"

class btCollisionWorld;
struct btDbvtBroadphase;

namespace engine::detail {

/// The queries of one physics world, answered from Bullet's broadphase and shapes as they stand.
class WorldQueries {
public:
    // Neither object is owned, so both must outlive this one. Sphere casts go through the world
    // while rays and overlaps read the broadphase directly, so answers agree only if the
    // broadphase is the one that world uses.
    WorldQueries(btCollisionWorld& world, btDbvtBroadphase& broadphase)
        : _world(world), _broadphase(broadphase) {}

    // hit may be null, and it is left untouched on a miss.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                 const QueryFilter& filter);
    // A non-null grow receives the hits; pass null to use the fixed buffer.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                   std::vector<RaycastHit>* grow, float maxDistance, const QueryFilter& filter);
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                    float maxDistance, const QueryFilter& filter);
    int SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                      std::span<RaycastHit> results, std::vector<RaycastHit>* grow, float maxDistance,
                      const QueryFilter& filter);
    // Unlike the casts, this leaves its results unsorted, so a full buffer need not hold the
    // nearest colliders.
    int OverlapSphere(const glm::vec3& position, float radius, std::span<Collider*> results,
                      std::vector<Collider*>* grow, const QueryFilter& filter);

private:
    btCollisionWorld& _world;
    btDbvtBroadphase& _broadphase;
};

}  // namespace engine::detail
