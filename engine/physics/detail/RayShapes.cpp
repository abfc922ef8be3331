/*
 * Finds analytically where a ray first enters a sphere, box or capsule. RayEnters moves the ray
 * into the shape's own frame, picks a solver by Bullet shape type and turns the resulting normal
 * back to world space. Distances need no conversion, because a rigid pose preserves lengths. The
 * entry is written only on a hit, so a caller must check the result before reading it.
 */
#include "engine/physics/detail/RayShapes.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace engine::detail {
namespace {

// Ray from p along unit d against a sphere at the origin; the origin is known to be outside.
bool Sphere(const btVector3& p, const btVector3& d, btScalar r, btScalar& t) {
    // With unit d the entry solves t^2 + 2bt + c = 0. For p = (-5, 0, 0), d = (1, 0, 0) and r = 1,
    // b is -5, c is 24, disc is 1 and t is 4.
    const btScalar b = p.dot(d);
    const btScalar c = p.dot(p) - r * r;
    // Outside and moving away: both roots are negative, so the square root can be skipped.
    if (b > 0 && c > 0) return false;
    const btScalar disc = b * b - c;
    if (disc < 0) return false;
    // The smaller root is the entry. The clamp matters when rounding leaves c at or just below
    // zero, where that root could turn slightly negative.
    t = std::max(btScalar(0), -b - std::sqrt(disc));
    return true;
}

// Clips the ray against three pairs of parallel planes, keeping the latest entry in near and the
// earliest exit in far. For p = (-5, 0, 0), d = (1, 0, 0) and half extents of 1, the x pair gives
// near 4 and far 6, y and z set no bound, and the normal is (-1, 0, 0).
bool Box(const btVector3& p, const btVector3& d, const btVector3& h, btScalar max, RayEntry& out) {
    if (std::abs(p.x()) <= h.x() && std::abs(p.y()) <= h.y() && std::abs(p.z()) <= h.z()) return false;
    btScalar near = -BT_LARGE_FLOAT, far = BT_LARGE_FLOAT;
    int axis = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of planes would divide by almost zero. It either misses
        // outright or stays between them for its whole length.
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (std::abs(p[i]) > h[i]) return false;
            continue;
        }
        const btScalar inv = 1 / d[i];
        btScalar t1 = (-h[i] - p[i]) * inv, t2 = (h[i] - p[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > near) {
            near = t1;
            axis = i;
        }
        far = std::min(far, t2);
        // Entering one pair after leaving another is a miss, and a negative exit puts the box
        // behind the start.
        if (near > far || far < 0) return false;
    }
    if (near < 0 || near > max) return false;
    out.distance = near;
    out.normal.setZero();
    out.normal[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// Treats the capsule as a cylinder side plus a sphere at each end and keeps the earliest entry.
// With up = 1, r = 0.5, half = 0.5, p = (-3, 0, 0) and d = (1, 0, 0), the side gives t = 2.5 and
// the caps give 3, so the side wins.
bool Capsule(const btVector3& p, const btVector3& d, int up, btScalar r, btScalar half, btScalar max,
             RayEntry& out) {
    btVector3 a(0, 0, 0);
    a[up] = 1;
    // Inside: nearer to the segment than the radius.
    const btScalar along = std::clamp(p[up], -half, half);
    if ((p - a * along).length2() <= r * r) return false;
    btScalar best = BT_LARGE_FLOAT;
    btVector3 normal(0, 0, 0);
    // The side of the cylinder.
    const btVector3 pPerp = p - a * p[up], dPerp = d - a * d[up];
    const btScalar A = dPerp.dot(dPerp), B = pPerp.dot(dPerp), C = pPerp.dot(pPerp) - r * r;
    // A ray along the axis never crosses the side, so only the caps can be hit, and dividing by A
    // would blow up.
    if (A > btScalar(1e-12)) {
        const btScalar disc = B * B - A * C;
        if (disc >= 0) {
            const btScalar t = (-B - std::sqrt(disc)) / A;
            // The cylinder is solved as if endless; an entry beyond the segment's ends is left to
            // the caps.
            if (t >= 0 && std::abs(p[up] + t * d[up]) <= half) {
                best = t;
                normal = (pPerp + dPerp * t) / r;
            }
        }
    }
    // The caps.
    for (const btScalar end : {-half, half}) {
        btScalar t;
        const btVector3 local = p - a * end;
        if (Sphere(local, d, r, t) && t < best) {
            best = t;
            normal = (local + d * t) / r;
        }
    }
    // On a complete miss best still holds the huge starting value, so this one test rejects it as
    // well as hits that are too far.
    if (best > max) return false;
    out.distance = best;
    out.normal = normal;
    return true;
}

}  // namespace

bool RayEnters(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
               const btVector3& direction, btScalar maxDistance, RayEntry& entry) {
    const btMatrix3x3& basis = pose.getBasis();
    // Into the shape's frame: the transpose of a rotation is its inverse.
    const btVector3 p = (origin - pose.getOrigin()) * basis;
    // Only the rotation applies here, since a direction has no position.
    const btVector3 d = direction * basis;
    bool hit = false;
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
            btScalar t;
            // Sphere expects an outside start, so that is checked first.
            if (p.length2() > r * r && Sphere(p, d, r, t) && t <= maxDistance) {
                entry.distance = t;
                entry.normal = (p + d * t) / r;
                hit = true;
            }
            break;
        }
        case BOX_SHAPE_PROXYTYPE:
            // Bullet stores a box's extents less its margin; this getter adds the margin back to
            // give the full size.
            hit = Box(p, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), maxDistance,
                      entry);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            hit = Capsule(p, d, capsule.getUpAxis(), capsule.getRadius(), capsule.getHalfHeight(),
                          maxDistance, entry);
            break;
        }
        default:
            break;
    }
    if (hit) entry.normal = (basis * entry.normal).normalized();
    return hit;
}

}  // namespace engine::detail
