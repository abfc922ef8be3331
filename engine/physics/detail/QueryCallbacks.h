#pragma once
#include <span>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "engine/physics/RaycastHit.h"

namespace engine::detail {

/// Which objects a query looks at: a layer mask and whether triggers count.
struct QueryFilter {
    int layerMask = ~0;
    bool hitTriggers = true;

    /// The cheap test on the broadphase entry (its group holds the layer bits of its colliders).
    bool Accepts(const btBroadphaseProxy* proxy) const;
    /// The collider struck (compound child resolved), or null when its own layer is masked out.
    Collider* Resolve(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) const;
};

/// Collects hits into a caller's buffer (keeping the nearest that fit) or a growing vector.
class HitSink {
public:
    HitSink(std::span<RaycastHit> buffer, std::vector<RaycastHit>* grow) : _buffer(buffer), _grow(grow) {}
    void Add(const RaycastHit& hit);
    /// Sorts the vector by distance; returns the number of hits kept.
    int Finish();

private:
    std::span<RaycastHit> _buffer;
    std::vector<RaycastHit>* _grow;
    std::size_t _count = 0;
};

RaycastHit MakeHit(Collider* collider, const btCollisionObject* object, const btVector3& point,
                   const btVector3& normal, float distance);

/// Walks Bullet's broadphase along a ray and tests every collider on the way exactly (colliders are only
/// boxes, spheres and capsules). Keeps the nearest hit, or hands every hit to a sink.
class RayWalker final : public btBroadphaseRayCallback {
public:
    RayWalker(const QueryFilter& filter, const btVector3& from, const btVector3& to, btScalar length,
              HitSink* sink);
    bool process(const btBroadphaseProxy* proxy) override;

    Collider* collider = nullptr;
    const btCollisionObject* object = nullptr;
    btScalar distance;
    btVector3 normal{0, 0, 0};

private:
    void Test(const btCollisionObject* object, Collider* collider, const btCollisionShape& shape,
              const btTransform& pose);

    QueryFilter _filter;
    btVector3 _from, _direction;
    btScalar _length;
    HitSink* _sink;
};

struct ClosestSweepCallback final : btCollisionWorld::ConvexResultCallback {
    explicit ClosestSweepCallback(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

    QueryFilter filter;
    Collider* collider = nullptr;
    const btCollisionObject* object = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
};

struct AllSweepCallback final : btCollisionWorld::ConvexResultCallback {
    AllSweepCallback(const QueryFilter& f, HitSink& s, float length)
        : filter(f), sink(s), sweepLength(length) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

    QueryFilter filter;
    HitSink& sink;
    float sweepLength;
};

}  // namespace engine::detail
