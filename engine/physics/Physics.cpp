/*
 * Forwards static calls from game code to the PhysicsSystem of the world passed in, and keeps no
 * state of its own. The list and buffer forms of a query end in the same system method: an empty
 * span with a vector pointer asks for a growing list, a span with a null pointer asks for at most
 * as many results as fit. Settings go to the same system, so two worlds can differ in gravity,
 * layer matrix and trigger handling.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

// Looked up again on each call rather than cached, because the calls of one frame may concern
// different worlds.
PhysicsSystem& System(World& world) {
    return world.GetSystem<PhysicsSystem>();
}

}  // namespace

bool Physics::Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // The null hit pointer marks a plain yes-or-no question; the overload below passes the address
    // of the caller's hit instead.
    return System(world).Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return System(world).Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(World& world, const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // The empty span is not a limit of zero here: the vector pointer is what selects the growing
    // output.
    System(world).RaycastAll(origin, direction, {}, &hits, maxDistance, layerMask, triggers);
    return hits;
}

int Physics::RaycastNonAlloc(World& world, const glm::vec3& origin, const glm::vec3& direction,
                             std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
    // With a null vector the span is the sole output, so its size caps the returned count.
    return System(world).RaycastAll(origin, direction, results, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(World& world, const glm::vec3& origin, float radius, const glm::vec3& direction,
                         RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    return System(world).SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(World& world, const glm::vec3& origin, float radius,
                                               const glm::vec3& direction, float maxDistance, int layerMask,
                                               QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    System(world).SphereCastAll(origin, radius, direction, {}, &hits, maxDistance, layerMask, triggers);
    return hits;
}

int Physics::SphereCastNonAlloc(World& world, const glm::vec3& origin, float radius,
                                const glm::vec3& direction, std::span<RaycastHit> results, float maxDistance,
                                int layerMask, QueryTriggerInteraction triggers) {
    return System(world).SphereCastAll(origin, radius, direction, results, nullptr, maxDistance, layerMask,
                                       triggers);
}

std::vector<Collider*> Physics::OverlapSphere(World& world, const glm::vec3& position, float radius,
                                              int layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    System(world).OverlapSphere(position, radius, {}, &found, layerMask, triggers);
    return found;
}

int Physics::OverlapSphereNonAlloc(World& world, const glm::vec3& position, float radius,
                                   std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction triggers) {
    return System(world).OverlapSphere(position, radius, results, nullptr, layerMask, triggers);
}

glm::vec3 Physics::ClosestPoint(const glm::vec3& point, const Collider& collider) {
    // This goes straight to the collider without a world, so it does not flush pending
    // registrations as the queries do.
    return collider.ClosestPoint(point);
}

void Physics::IgnoreLayerCollision(World& world, int layerA, int layerB, bool ignore) {
    // The matrix changes at once, so GetIgnoreLayerCollision agrees immediately; pairs that
    // already overlap are sorted out at the system's next flush.
    System(world).IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(World& world, int layerA, int layerB) {
    return System(world).GetIgnoreLayerCollision(layerA, layerB);
}

glm::vec3 Physics::gravity(World& world) {
    return System(world).gravity();
}
void Physics::SetGravity(World& world, const glm::vec3& gravity) {
    System(world).SetGravity(gravity);
}
bool Physics::queriesHitTriggers(World& world) {
    return System(world).queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(World& world, bool hit) {
    // A plain field, read when a query with UseGlobal builds its filter, so the next query already
    // follows it.
    System(world).queriesHitTriggers = hit;
}
void Physics::SyncTransforms(World& world) {
    System(world).SyncTransforms();
}

}  // namespace engine
