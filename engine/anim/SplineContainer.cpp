/*
 * Answers world-space queries by forwarding them to a transformed copy of the local spline, which
 * worldSpline rebuilds when the spline's or the transform's version has moved on.
 */
#include "engine/anim/SplineContainer.h"

#include "engine/core/Transform.h"

namespace engine {

const Spline& SplineContainer::worldSpline() const {
    const Transform& t = transform();
    if (_splineVersion != spline.version() || _transformVersion != t.version()) {
        _splineVersion = spline.version();
        _transformVersion = t.version();
        std::vector<SplineKnot> knots = spline.knots();
        for (SplineKnot& k : knots) {
            k.position = t.TransformPoint(k.position);
            // Tangents are offsets from the knot, so they are transformed as vectors and must not
            // pick up the object's translation.
            k.tangentIn = t.TransformVector(k.tangentIn);
            k.tangentOut = t.TransformVector(k.tangentOut);
        }
        _world = Spline(spline.type(), std::move(knots), spline.closed());
        // The constructor leaves the default sample count, so the local spline's setting has to be
        // carried over separately.
        _world.SetSamplesPerSegment(spline.samplesPerSegment());
    }
    return _world;
}

float SplineContainer::GetLength() const { return worldSpline().GetLength(); }
glm::vec3 SplineContainer::EvaluatePosition(float t) const { return worldSpline().EvaluatePosition(t); }
glm::vec3 SplineContainer::EvaluateTangent(float t) const { return worldSpline().EvaluateTangent(t); }
glm::vec3 SplineContainer::GetPointAtDistance(float distance) const { return worldSpline().GetPointAtDistance(distance); }
glm::vec3 SplineContainer::GetTangentAtDistance(float distance) const {
    return worldSpline().GetTangentAtDistance(distance);
}

}  // namespace engine
