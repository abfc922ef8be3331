/*
 * Answers ray, sphere sweep and overlap queries against one physics world. Rays walk the
 * broadphase with RayWalker, sphere casts go through Bullet's convex sweep, and overlaps measure
 * each collider near the sphere. The casts first pass through MakeSegment, which refuses unusable
 * input and limits the length. The single-hit versions read the nearest hit from their callback,
 * while the collecting casts feed a HitSink and take their result from its Finish.
 */
#include "engine/physics/detail/WorldQueries.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/BodyRecord.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/DbvtWalk.h"

namespace engine::detail {
namespace {

// Bullet needs finite rays; nothing in a level is this far away.
constexpr float kMaxQueryDistance = 1e5f;

// The length is kept beside the end points because results come back as distances or fractions
// along it.
struct Segment {
    btVector3 from, to;
    float length = 0;
};

// False for rays that cannot hit anything (zero or non-finite direction, no length).
bool MakeSegment(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, Segment& out) {
    // The negated comparisons are deliberate: a NaN fails every comparison, so it is refused here
    // along with zero and negative values.
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0) || !std::isfinite(length)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    // An infinite maxDistance is accepted and becomes 1e5, so hits farther away than that are not
    // found.
    out.length = std::min(maxDistance, kMaxQueryDistance);
    out.from = ToBt(origin);
    out.to = ToBt(origin + direction / length * out.length);
    return true;
}

}  // namespace

bool WorldQueries::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                           float maxDistance, const QueryFilter& filter) {
    Segment s;
    if (!MakeSegment(origin, direction, maxDistance, s)) return false;
    // Without a sink the walker keeps just the nearest hit, and its collider stays null when
    // nothing was struck.
    RayWalker walker(filter, s.from, s.to, s.length, nullptr);
    _broadphase.rayTest(s.from, s.to, walker);
    if (walker.collider == nullptr) return false;
    // The segment divided by its length is the unit direction. For a 100 unit ray from the origin
    // along x, a distance of 30 gives the point (30, 0, 0). Callers that only need a yes or no
    // pass null.
    if (hit != nullptr)
        *hit = MakeHit(walker.collider, walker.object, s.from + (s.to - s.from) / s.length * walker.distance,
                       walker.normal, float(walker.distance));
    return true;
}

int WorldQueries::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                             std::span<RaycastHit> results, std::vector<RaycastHit>* grow, float maxDistance,
                             const QueryFilter& filter) {
    Segment s;
    if (!MakeSegment(origin, direction, maxDistance, s)) return 0;
    HitSink sink(results, grow);
    RayWalker walker(filter, s.from, s.to, s.length, &sink);
    _broadphase.rayTest(s.from, s.to, walker);
    // Finish must come after the walk, since it does the sorting and gives the final count.
    return sink.Finish();
}

bool WorldQueries::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              RaycastHit* hit, float maxDistance, const QueryFilter& filter) {
    Segment s;
    if (!(radius > 0) || !MakeSegment(origin, direction, maxDistance, s)) return false;
    // The sphere is needed only during the sweep, so it can live on the stack. Its rotation makes
    // no difference, hence the identity at both ends.
    btSphereShape sphere(radius);
    ClosestSweepCallback cb(filter);
    _world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), s.from),
                           btTransform(btQuaternion::getIdentity(), s.to), cb, 0);
    if (cb.collider == nullptr) return false;
    // Bullet reports the hit as a fraction of the sweep: 0.25 of a 40 unit cast is a distance of
    // 10.
    if (hit != nullptr)
        *hit =
            MakeHit(cb.collider, cb.object, cb.point, cb.normal, float(cb.m_closestHitFraction) * s.length);
    return true;
}

int WorldQueries::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                std::span<RaycastHit> results, std::vector<RaycastHit>* grow,
                                float maxDistance, const QueryFilter& filter) {
    Segment s;
    if (!(radius > 0) || !MakeSegment(origin, direction, maxDistance, s)) return 0;
    btSphereShape sphere(radius);
    HitSink sink(results, grow);
    // The sweep length goes along because Bullet hands the callback fractions, not distances.
    AllSweepCallback cb(filter, sink, s.length);
    _world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), s.from),
                           btTransform(btQuaternion::getIdentity(), s.to), cb, 0);
    return sink.Finish();
}

int WorldQueries::OverlapSphere(const glm::vec3& position, float radius, std::span<Collider*> results,
                                std::vector<Collider*>* grow, const QueryFilter& filter) {
    // Zero is a valid radius here, unlike in the sphere casts: it finds colliders whose closest
    // point is the position itself.
    if (!(radius >= 0) || !std::isfinite(radius)) return 0;
    // This box encloses the sphere but also has corners outside it, so the exact distance test
    // below is still needed.
    const btVector3 min = ToBt(position - glm::vec3(radius)), max = ToBt(position + glm::vec3(radius));
    std::size_t count = 0;
    const float radiusSquared = radius * radius;
    ForEachProxyInAabb(_broadphase, min, max, [&](btDbvtProxy* proxy) {
        // Once a fixed buffer is full the remaining proxies are skipped before any distance work.
        // A growing vector has no such limit.
        if (grow == nullptr && count >= results.size()) return;
        if (!filter.Accepts(proxy)) return;
        const auto* record = static_cast<const BodyRecord*>(
            static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        if (record == nullptr) return;
        for (Collider* c : record->colliders) {
            const int layer = c->gameObject().layer;
            // The proxy test covers the layers of all the body's colliders together, so each one
            // is checked again on its own. The range check comes first because shifting by a
            // negative amount or by 32 is undefined.
            if (layer < 0 || layer >= 32 || ((filter.layerMask >> layer) & 1) == 0) continue;
            const glm::vec3 d = c->ClosestPoint(position) - position;
            // Comparing squares avoids a square root, and a collider that just touches the sphere
            // counts.
            if (glm::dot(d, d) > radiusSquared) continue;
            // The vector takes precedence over the buffer when both are given. Colliders are
            // stored in the order visited, not by distance.
            if (grow != nullptr) {
                grow->push_back(c);
            } else if (count < results.size()) {
                results[count] = c;
            } else {
                return;
            }
            ++count;
        }
    });
    // This counts the colliders added by this call, which differs from the vector's size if it
    // already held some.
    return static_cast<int>(count);
}

}  // namespace engine::detail
