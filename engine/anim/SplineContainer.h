#pragma once
#include "engine/anim/Spline.h"
#include "engine/core/Component.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// A spline in the local space of its object, queried in world space. The world-space copy is rebuilt
/// when the spline or the object's pose changes (splines are affine-invariant, so the copy is exact:
/// lengths and distances are world units even under non-uniform scale).
class SplineContainer : public Component {
public:
    PRIMAL_COMPONENT(SplineContainer);
    static void Describe(engine::Fields& f);

    /// Knots in this object's local space.
    Spline spline;

    /// World-space length.
    float GetLength() const;
    /// World point at normalised position `t` (by distance).
    glm::vec3 EvaluatePosition(float t) const;
    /// World unit direction of travel at `t`.
    glm::vec3 EvaluateTangent(float t) const;
    /// World point `distance` world units along the spline.
    glm::vec3 GetPointAtDistance(float distance) const;
    glm::vec3 GetTangentAtDistance(float distance) const;
    /// The world-space spline itself.
    const Spline& worldSpline() const;

private:
    mutable Spline _world;
    mutable std::uint64_t _splineVersion = ~std::uint64_t(0);
    mutable std::uint64_t _transformVersion = ~std::uint64_t(0);
};

}  // namespace engine
