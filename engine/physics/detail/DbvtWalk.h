#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine::detail {

// Bullet's own tree queries allocate a stack per call; this walk recurses instead (the tree is shallow).
template <class Fn>
void WalkDbvt(const btDbvtNode* node, const btDbvtVolume& box, Fn& fn) {
    if (node == nullptr || !Intersect(node->volume, box)) return;
    if (node->isleaf()) {
        fn(static_cast<btDbvtProxy*>(node->data));
        return;
    }
    WalkDbvt(node->childs[0], box, fn);
    WalkDbvt(node->childs[1], box, fn);
}

/// Calls fn(btDbvtProxy*) for every proxy whose box overlaps [min, max]. Allocates nothing.
template <class Fn>
void ForEachProxyInAabb(const btDbvtBroadphase& broadphase, const btVector3& min, const btVector3& max,
                        Fn&& fn) {
    const btDbvtVolume box = btDbvtVolume::FromMM(min, max);
    WalkDbvt(broadphase.m_sets[0].m_root, box, fn);
    WalkDbvt(broadphase.m_sets[1].m_root, box, fn);
}

}  // namespace engine::detail
