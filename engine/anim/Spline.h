#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/serial/EnumNames.h"

namespace engine {

class Fields;

/// A control point of a spline. The tangents are offsets from the position and shape Bézier
/// segments (the handles); Catmull–Rom splines ignore them and pass through the positions.
struct SplineKnot {
    glm::vec3 position{0};
    glm::vec3 tangentIn{0};
    glm::vec3 tangentOut{0};
    static void Describe(Fields& f);
};

/// A path through knots, open or closed. Queries by "normalised position" go by distance: t = 0.5 is
/// the point halfway along the length. Distances are resolved through an arc-length table built on
/// the first query after a change (the only time a query allocates).
class Spline {
public:
    enum class Type {
        /// Passes through every knot with a smooth turn (uniform Catmull–Rom).
        CatmullRom,
        /// Cubic Bézier segments from knot to knot shaped by the knots' tangents.
        Bezier,
    };

    Spline() = default;
    Spline(Type type, std::vector<SplineKnot> knots, bool closed = false);
    /// Knots with zero tangents at the given points.
    static Spline FromPoints(Type type, const std::vector<glm::vec3>& points, bool closed = false);

    Type type() const { return _type; }
    void SetType(Type type);
    bool closed() const { return _closed; }
    void SetClosed(bool closed);
    const std::vector<SplineKnot>& knots() const { return _knots; }
    int knotCount() const { return int(_knots.size()); }
    const SplineKnot& knot(int index) const { return _knots[std::size_t(index)]; }
    void SetKnots(std::vector<SplineKnot> knots);
    void SetKnot(int index, const SplineKnot& knot);
    void AddKnot(const SplineKnot& knot);
    void AddPoint(const glm::vec3& position) { AddKnot({position, {}, {}}); }
    void Clear();
    /// Table resolution: samples per segment (at least 2).
    void SetSamplesPerSegment(int samples);
    int samplesPerSegment() const { return _samplesPerSegment; }

    int segmentCount() const;
    /// Total length in the knots' units.
    float GetLength() const;
    /// Point at normalised position `t` (0 start, 1 end; a closed spline wraps, an open one clamps).
    glm::vec3 EvaluatePosition(float t) const;
    /// Unit direction of travel at `t`.
    glm::vec3 EvaluateTangent(float t) const;
    /// Point `distance` along the spline from its start (wrapping when closed, clamped when open).
    glm::vec3 GetPointAtDistance(float distance) const;
    glm::vec3 GetTangentAtDistance(float distance) const;
    /// Point of segment `segment` at curve parameter `u` in [0, 1] (not by distance).
    glm::vec3 EvaluateSegment(int segment, float u) const;
    glm::vec3 EvaluateSegmentDerivative(int segment, float u) const;

    /// Changes whenever the shape changes; unique across splines, so equal versions mean equal shapes.
    std::uint64_t version() const { return _version; }

private:
    struct Location {
        int segment;
        float u;
    };
    void Changed();
    void BuildTable() const;
    Location Locate(float distance) const;
    void SegmentControls(int segment, glm::vec3 (&p)[4]) const;

    Type _type = Type::CatmullRom;
    std::vector<SplineKnot> _knots;
    bool _closed = false;
    int _samplesPerSegment = 32;
    std::uint64_t _version = 0;

    // Cumulative length at each sample: segment s, sample k sits at index s * samples + k.
    mutable std::vector<float> _table;
    mutable std::uint64_t _tableVersion = ~std::uint64_t(0);
};
PRIMAL_ENUM_NAMES(Spline::Type, CatmullRom, Bezier)

}  // namespace engine
