/*
 * Evaluates a path through knots by curve parameter or by distance along it. A shape edit takes a
 * new version number, and the next distance query sees the mismatch and rebuilds the table of
 * cumulative lengths. Locate searches that table to turn a distance into a segment and parameter,
 * which the segment evaluators turn into a point or a derivative. Both evaluators get their four
 * control points from SegmentControls, so neither has to deal with wrapping or open ends.
 */
#include "engine/anim/Spline.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// Counting starts at 1, which leaves 0 to default-constructed splines; the atomic keeps numbers
// unique even when splines change on several threads.
std::uint64_t NextVersion() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

Spline::Spline(Type type, std::vector<SplineKnot> knots, bool closed)
    : _type(type), _knots(std::move(knots)), _closed(closed), _version(NextVersion()) {}

Spline Spline::FromPoints(Type type, const std::vector<glm::vec3>& points, bool closed) {
    std::vector<SplineKnot> knots;
    knots.reserve(points.size());
    for (const glm::vec3& p : points) knots.push_back({p, {}, {}});
    return Spline(type, std::move(knots), closed);
}

// Takes a fresh global number rather than incrementing its own: two copies edited separately would
// otherwise reach the same version with different shapes.
void Spline::Changed() { _version = NextVersion(); }
void Spline::SetType(Type type) {
    _type = type;
    Changed();
}
void Spline::SetClosed(bool closed) {
    _closed = closed;
    Changed();
}
void Spline::SetKnots(std::vector<SplineKnot> knots) {
    _knots = std::move(knots);
    Changed();
}
void Spline::SetKnot(int index, const SplineKnot& knot) {
    // An index out of range is ignored and keeps the version, so nothing is rebuilt.
    if (index < 0 || index >= knotCount()) return;
    _knots[std::size_t(index)] = knot;
    Changed();
}
void Spline::AddKnot(const SplineKnot& knot) {
    _knots.push_back(knot);
    Changed();
}
void Spline::Clear() {
    _knots.clear();
    Changed();
}
void Spline::SetSamplesPerSegment(int samples) {
    _samplesPerSegment = std::max(samples, 2);
    // The table is laid out by sample count, so it must be rebuilt although the curve itself stays
    // the same.
    Changed();
}

int Spline::segmentCount() const {
    const int n = knotCount();
    if (n < 2) return 0;
    return _closed ? n : n - 1;
}

// Needs at least two knots and a segment already in range; both callers see to that first.
void Spline::SegmentControls(int segment, glm::vec3 (&p)[4]) const {
    const int n = knotCount();
    // Adding n after the first remainder handles negative indices: with 4 knots, -1 gives (-1 + 4)
    // % 4 = 3, the last knot.
    auto at = [&](int i) -> const glm::vec3& { return _knots[std::size_t(((i % n) + n) % n)].position; };
    const int i0 = segment, i1 = _closed ? (segment + 1) % n : segment + 1;
    if (_type == Type::Bezier) {
        const SplineKnot& a = _knots[std::size_t(i0)];
        const SplineKnot& b = _knots[std::size_t(i1)];
        p[0] = a.position;
        p[1] = a.position + a.tangentOut;
        p[2] = b.position + b.tangentIn;
        p[3] = b.position;
        return;
    }
    p[1] = at(i0);
    p[2] = at(i1);
    if (_closed) {
        p[0] = at(i0 - 1);
        p[3] = at(i1 + 1);
    } else {
        // Open ends continue in a straight line, so the curve starts and ends heading at its neighbour.
        p[0] = i0 > 0 ? at(i0 - 1) : 2.f * p[1] - p[2];
        p[3] = i1 + 1 < n ? at(i1 + 1) : 2.f * p[2] - p[1];
    }
}

glm::vec3 Spline::EvaluateSegment(int segment, float u) const {
    if (knotCount() == 0) return glm::vec3(0);
    if (segmentCount() == 0) return _knots.front().position;
    // A segment out of range falls back to the nearest one, but u is not limited and extrapolates
    // outside 0..1.
    segment = std::clamp(segment, 0, segmentCount() - 1);
    glm::vec3 p[4];
    SegmentControls(segment, p);
    const float u2 = u * u, u3 = u2 * u;
    if (_type == Type::Bezier) {
        const float v = 1 - u;
        return v * v * v * p[0] + 3 * v * v * u * p[1] + 3 * v * u2 * p[2] + u3 * p[3];
    }
    // Gives p[1] at u = 0 and p[2] at u = 1; the outer two points only shape the way between.
    return 0.5f * (2.f * p[1] + (p[2] - p[0]) * u + (2.f * p[0] - 5.f * p[1] + 4.f * p[2] - p[3]) * u2 +
                   (3.f * p[1] - p[0] - 3.f * p[2] + p[3]) * u3);
}

// Change per unit of u, not per unit of distance, so its length varies along the curve and callers
// wanting a direction must normalise it.
glm::vec3 Spline::EvaluateSegmentDerivative(int segment, float u) const {
    if (segmentCount() == 0) return glm::vec3(0);
    segment = std::clamp(segment, 0, segmentCount() - 1);
    glm::vec3 p[4];
    SegmentControls(segment, p);
    if (_type == Type::Bezier) {
        const float v = 1 - u;
        return 3 * v * v * (p[1] - p[0]) + 6 * v * u * (p[2] - p[1]) + 3 * u * u * (p[3] - p[2]);
    }
    return 0.5f * ((p[2] - p[0]) + 2.f * (2.f * p[0] - 5.f * p[1] + 4.f * p[2] - p[3]) * u +
                   3.f * (3.f * p[1] - p[0] - 3.f * p[2] + p[3]) * u * u);
}

void Spline::BuildTable() const {
    if (_tableVersion == _version) return;
    _tableVersion = _version;
    const int segments = segmentCount(), samples = _samplesPerSegment;
    // The extra entry is the leading 0 for the start; without segments it is the only one, so the
    // length is 0.
    _table.assign(std::size_t(segments * samples + 1), 0.f);
    // Summed in double because many short chords added to a large float total would lose
    // precision.
    double total = 0;
    glm::vec3 previous = segments > 0 ? EvaluateSegment(0, 0) : glm::vec3(0);
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= samples; ++k) {
            const glm::vec3 point = EvaluateSegment(s, float(k) / float(samples));
            total += glm::distance(previous, point);
            previous = point;
            _table[std::size_t(s * samples + k)] = float(total);
        }
    }
}

float Spline::GetLength() const {
    BuildTable();
    return _table.empty() ? 0.f : _table.back();
}

Spline::Location Spline::Locate(float distance) const {
    BuildTable();
    const float length = _table.back();
    const int samples = _samplesPerSegment;
    if (_closed && length > 0) {
        // fmod keeps the sign, hence the correction: on a length of 10, 23 becomes 3 and -3
        // becomes 7.
        distance = std::fmod(distance, length);
        if (distance < 0) distance += length;
    }
    distance = std::clamp(distance, 0.f, length);
    // First sample at or beyond the distance; interpolate the parameter within its interval.
    const auto it = std::lower_bound(_table.begin(), _table.end(), distance);
    std::size_t hi = std::size_t(it - _table.begin());
    if (hi == 0) return {0, 0};
    if (hi >= _table.size()) hi = _table.size() - 1;
    const std::size_t lo = hi - 1;
    const float span = _table[hi] - _table[lo];
    // Coinciding samples give an empty interval, where dividing would yield NaN.
    const float f = span > 0 ? (distance - _table[lo]) / span : 0.f;
    const float sample = float(lo) + f;
    // With 32 samples per segment, a distance halfway between entries 40 and 41 gives sample 40.5,
    // so segment 1 and u = 8.5 / 32, about 0.27.
    int segment = int(lo) / samples;
    float u = (sample - float(segment * samples)) / float(samples);
    if (segment >= segmentCount()) {
        segment = segmentCount() - 1;
        u = 1;
    }
    return {segment, std::clamp(u, 0.f, 1.f)};
}

glm::vec3 Spline::GetPointAtDistance(float distance) const {
    if (segmentCount() == 0) return knotCount() > 0 ? _knots.front().position : glm::vec3(0);
    const Location l = Locate(distance);
    return EvaluateSegment(l.segment, l.u);
}

glm::vec3 Spline::GetTangentAtDistance(float distance) const {
    if (segmentCount() == 0) return {0, 0, 1};
    const Location l = Locate(distance);
    glm::vec3 d = EvaluateSegmentDerivative(l.segment, l.u);
    if (glm::dot(d, d) < 1e-12f) {
        // A zero-length handle stalls the curve at a knot: look a little further along.
        d = EvaluateSegment(l.segment, std::min(l.u + 1e-3f, 1.f)) - EvaluateSegment(l.segment, std::max(l.u - 1e-3f, 0.f));
    }
    // Where even the short chord has no length, as with coinciding knots, +Z stands in so callers
    // still get a unit vector.
    return glm::dot(d, d) > 1e-12f ? glm::normalize(d) : glm::vec3(0, 0, 1);
}

glm::vec3 Spline::EvaluatePosition(float t) const { return GetPointAtDistance(t * GetLength()); }

glm::vec3 Spline::EvaluateTangent(float t) const { return GetTangentAtDistance(t * GetLength()); }

}  // namespace engine
