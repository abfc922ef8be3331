/*
 * Filters and gathers the results of ray and sweep queries. Broadphase proxies first pass a coarse
 * layer and trigger test, then each collider's own layer is checked. RayWalker tests shapes
 * itself, child by child for rigid bodies, while the sweep callbacks receive results from Bullet
 * and map them back to colliders. The closest-hit variants keep one result and narrow the search
 * as they go; the others pass every accepted hit to a HitSink, whose Finish must be called before
 * the results are read.
 */
#include "engine/physics/detail/QueryCallbacks.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/BodyRecord.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/RayShapes.h"

namespace engine::detail {
namespace {

// Local normals are only rotated, as a position offset has no meaning for a direction. A zero
// normal is returned unchanged to avoid dividing by zero.
btVector3 WorldNormal(const btCollisionObject* object, const btVector3& normal, bool inWorldSpace) {
    const btVector3 n = inWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
    const btScalar length = n.length();
    return length > 0 ? n / length : n;
}

// Sweeps report what the sphere already overlaps at its start at a fraction of 0; like rays that start
// inside a collider, those do not count as hits.
constexpr btScalar kStartFraction = btScalar(1e-6);

}  // namespace

bool QueryFilter::Accepts(const btBroadphaseProxy* proxy) const {
    // A compound can mix colliders of several layers, so passing here is only a first cut; Resolve
    // and RayWalker::Test check the collider's own layer.
    if ((proxy->m_collisionFilterGroup & layerMask) == 0) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return hitTriggers || (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
}

Collider* QueryFilter::Resolve(const btCollisionObject* object,
                               const btCollisionWorld::LocalShapeInfo* info) const {
    const auto* record = static_cast<const BodyRecord*>(object->getUserPointer());
    if (record == nullptr) return nullptr;
    // For a rigid record the triangle index is read as the compound child index; other kinds have
    // a single collider at 0.
    const int child = record->kind == BodyKind::Rigid && info != nullptr ? info->m_triangleIndex : 0;
    Collider* collider = record->ColliderAt(child);
    if (collider == nullptr) return nullptr;
    const int layer = collider->gameObject().layer;
    // The range test must come first, because shifting by a negative amount or by 32 and more is
    // undefined. Layer 5 passes when the mask contains 32.
    if (layer < 0 || layer >= 32 || ((layerMask >> layer) & 1) == 0) return nullptr;
    return collider;
}

void HitSink::Add(const RaycastHit& hit) {
    if (_grow != nullptr) {
        _grow->push_back(hit);
        ++_count;
        return;
    }
    // Besides having nowhere to store a hit, an empty buffer would make the _count - 1 below wrap
    // around.
    if (_buffer.empty()) return;
    std::size_t at;
    if (_count < _buffer.size()) {
        at = _count++;
    } else if (hit.distance < _buffer[_count - 1].distance) {
        at = _count - 1;
    } else {
        return;
    }
    // Insertion keeps the buffer sorted; it is short.
    while (at > 0 && _buffer[at - 1].distance > hit.distance) {
        _buffer[at] = _buffer[at - 1];
        --at;
    }
    _buffer[at] = hit;
}

int HitSink::Finish() {
    if (_grow != nullptr) {
        // Sorts only the hits added through this sink, so entries already in the caller's vector
        // stay where they were.
        std::stable_sort(_grow->end() - static_cast<std::ptrdiff_t>(_count), _grow->end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    }
    return static_cast<int>(_count);
}

RaycastHit MakeHit(Collider* collider, const btCollisionObject* object, const btVector3& point,
                   const btVector3& normal, float distance) {
    RaycastHit hit;
    hit.point = ToGlm(point);
    hit.normal = ToGlm(normal);
    hit.distance = distance;
    hit.collider = collider;
    const auto* record = static_cast<const BodyRecord*>(object->getUserPointer());
    // A trigger riding on a body reports that body; only static records report none.
    hit.rigidbody = record->kind == BodyKind::Static ? nullptr : record->rigidbody;
    return hit;
}

RayWalker::RayWalker(const QueryFilter& filter, const btVector3& from, const btVector3& to, btScalar length,
                     HitSink* sink)
    : distance(length), _filter(filter), _from(from), _length(length), _sink(sink) {
    // The length must be the non-zero distance from start to end: the direction is then a unit
    // vector and hit distances come out in world units.
    _direction = (to - from) / length;
    for (int i = 0; i < 3; ++i) {
        // An axis the ray does not move along gets a huge inverse instead of a division by zero.
        m_rayDirectionInverse[i] = _direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / _direction[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = length;
}

bool RayWalker::process(const btBroadphaseProxy* proxy) {
    if (!_filter.Accepts(proxy)) return true;
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* record = static_cast<const BodyRecord*>(obj->getUserPointer());
    if (record == nullptr || record->colliders.empty()) return true;
    const btCollisionShape* shape = obj->getCollisionShape();
    if (record->kind == BodyKind::Rigid) {
        const auto& compound = static_cast<const btCompoundShape&>(*shape);
        // The smaller of the two counts keeps the index valid for both the shapes and the
        // colliders.
        const int children = std::min(compound.getNumChildShapes(), int(record->colliders.size()));
        for (int i = 0; i < children; ++i)
            Test(obj, record->colliders[std::size_t(i)], *compound.getChildShape(i),
                 obj->getWorldTransform() * compound.getChildTransform(i));
    } else {
        Test(obj, record->colliders.front(), *shape, obj->getWorldTransform());
    }
    return true;
}

void RayWalker::Test(const btCollisionObject* obj, Collider* c, const btCollisionShape& shape,
                     const btTransform& pose) {
    const int layer = c->gameObject().layer;
    if (layer < 0 || layer >= 32 || ((_filter.layerMask >> layer) & 1) == 0) return;
    RayEntry entry;
    // Without a sink the limit is the best distance so far, so any hit accepted is at least as
    // good. With a sink the full length is used, since every hit is wanted.
    if (!RayEnters(shape, pose, _from, _direction, _sink != nullptr ? _length : distance, entry)) return;
    if (_sink != nullptr) {
        _sink->Add(MakeHit(c, obj, _from + _direction * entry.distance, entry.normal, float(entry.distance)));
        return;
    }
    distance = entry.distance;
    normal = entry.normal;
    collider = c;
    object = obj;
}

btScalar ClosestSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                               bool normalInWorldSpace) {
    // Rejected results return the current fraction, leaving the search range as it was.
    if (result.m_hitFraction <= kStartFraction || result.m_hitFraction > m_closestHitFraction)
        return m_closestHitFraction;
    Collider* c = filter.Resolve(result.m_hitCollisionObject, result.m_localShapeInfo);
    if (c == nullptr) return m_closestHitFraction;
    // Shrinking this fraction lets Bullet skip whatever lies beyond the hit; it is done only after
    // the filter accepts, or a filtered collider would hide those behind it.
    m_closestHitFraction = result.m_hitFraction;
    collider = c;
    object = result.m_hitCollisionObject;
    point = result.m_hitPointLocal;
    normal = WorldNormal(result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorldSpace);
    return result.m_hitFraction;
}

btScalar AllSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                           bool normalInWorldSpace) {
    if (result.m_hitFraction <= kStartFraction) return m_closestHitFraction;
    Collider* c = filter.Resolve(result.m_hitCollisionObject, result.m_localShapeInfo);
    if (c == nullptr) return m_closestHitFraction;
    // The fraction becomes a distance: 0.25 of an 8 m sweep is 2 m.
    sink.Add(MakeHit(c, result.m_hitCollisionObject, result.m_hitPointLocal,
                     WorldNormal(result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorldSpace),
                     float(result.m_hitFraction) * sweepLength));
    // The fraction is left alone so that Bullet goes on reporting farther hits.
    return m_closestHitFraction;
}

}  // namespace engine::detail
