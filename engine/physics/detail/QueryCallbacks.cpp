#include "engine/physics/detail/QueryCallbacks.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/BodyRecord.h"
#include "engine/physics/detail/BulletMath.h"

namespace engine::detail {
namespace {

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
    if ((proxy->m_collisionFilterGroup & layerMask) == 0) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return hitTriggers || (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
}

Collider* QueryFilter::Resolve(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) const {
    const auto* record = static_cast<const BodyRecord*>(object->getUserPointer());
    if (record == nullptr) return nullptr;
    const int child = record->kind == BodyKind::Rigid && info != nullptr ? info->m_triangleIndex : 0;
    Collider* collider = record->ColliderAt(child);
    if (collider == nullptr) return nullptr;
    const int layer = collider->gameObject().layer;
    if (layer < 0 || layer >= 32 || ((layerMask >> layer) & 1) == 0) return nullptr;
    return collider;
}

void HitSink::Add(const RaycastHit& hit) {
    if (_grow != nullptr) {
        _grow->push_back(hit);
        ++_count;
        return;
    }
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
        std::stable_sort(_grow->end() - static_cast<std::ptrdiff_t>(_count), _grow->end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    }
    return static_cast<int>(_count);
}

RaycastHit MakeHit(Collider* collider, const btCollisionObject* object, const btVector3& point, const btVector3& normal,
                   float distance) {
    RaycastHit hit;
    hit.point = ToGlm(point);
    hit.normal = ToGlm(normal);
    hit.distance = distance;
    hit.collider = collider;
    const auto* record = static_cast<const BodyRecord*>(object->getUserPointer());
    hit.rigidbody = record->kind == BodyKind::Static ? nullptr : record->rigidbody;
    return hit;
}

btScalar ClosestRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    Collider* c = filter.Resolve(result.m_collisionObject, result.m_localShapeInfo);
    if (c == nullptr || result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    collider = c;
    normal = WorldNormal(result.m_collisionObject, result.m_hitNormalLocal, normalInWorldSpace);
    return result.m_hitFraction;
}

btScalar AllRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    Collider* c = filter.Resolve(result.m_collisionObject, result.m_localShapeInfo);
    if (c == nullptr) return m_closestHitFraction;
    m_collisionObject = result.m_collisionObject;
    const btVector3 point = rayFrom.lerp(rayTo, result.m_hitFraction);
    sink.Add(MakeHit(c, result.m_collisionObject, point,
                     WorldNormal(result.m_collisionObject, result.m_hitNormalLocal, normalInWorldSpace),
                     float(result.m_hitFraction) * rayLength));
    return m_closestHitFraction;
}

btScalar ClosestSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) {
    if (result.m_hitFraction <= kStartFraction || result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    Collider* c = filter.Resolve(result.m_hitCollisionObject, result.m_localShapeInfo);
    if (c == nullptr) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    collider = c;
    object = result.m_hitCollisionObject;
    point = result.m_hitPointLocal;
    normal = WorldNormal(result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorldSpace);
    return result.m_hitFraction;
}

btScalar AllSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) {
    if (result.m_hitFraction <= kStartFraction) return m_closestHitFraction;
    Collider* c = filter.Resolve(result.m_hitCollisionObject, result.m_localShapeInfo);
    if (c == nullptr) return m_closestHitFraction;
    sink.Add(MakeHit(c, result.m_hitCollisionObject, result.m_hitPointLocal,
                     WorldNormal(result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorldSpace),
                     float(result.m_hitFraction) * sweepLength));
    return m_closestHitFraction;
}

}  // namespace engine::detail
