/*
 * Evaluates keyed vectors over time: Evaluate finds the two keys around the time and blends them
 * linearly or, one axis at a time, with a cubic whose slopes come from the neighbouring keys.
 */
#include "engine/anim/TransformCurve.h"

#include <algorithm>

namespace engine {
namespace {

// Slope at an inner key from the neighbouring secants (weighted harmonic mean): zero where the motion
// turns, so the curve stays within the keys (monotone cubic interpolation).
float InnerSlope(float h0, float h1, float d0, float d1) {
    // Opposite signs or a flat side mean a turn or a rest. Otherwise the gentler side dominates:
    // equal spacing with secants 1 and 3 gives 6 / (3 / 1 + 3 / 3) = 1.5, not 2.
    if (d0 * d1 <= 0) return 0;
    const float w0 = 2 * h1 + h0, w1 = h1 + 2 * h0;
    return (w0 + w1) / (w0 / d0 + w1 / d1);
}

float SmoothSegment(const std::vector<TransformCurve::Key>& keys, std::size_t i, int axis, float time) {
    const std::size_t n = keys.size();
    const float t0 = keys[i].time, t1 = keys[i + 1].time;
    const float p0 = keys[i].value[axis], p1 = keys[i + 1].value[axis];
    const float h = t1 - t0;
    const float d = (p1 - p0) / h;
    // Slopes stay 0 at the first and last key, so the curve eases out of one and into the other.
    float m0 = 0, m1 = 0;
    if (i > 0) {
        const float hp = t0 - keys[i - 1].time;
        if (hp > 0) m0 = InnerSlope(hp, h, (p0 - keys[i - 1].value[axis]) / hp, d);
    }
    if (i + 2 < n) {
        const float hn = keys[i + 2].time - t1;
        if (hn > 0) m1 = InnerSlope(h, hn, d, (keys[i + 2].value[axis] - p1) / hn);
    }
    const float s = (time - t0) / h, s2 = s * s, s3 = s2 * s;
    // Cubic Hermite form; h converts the slopes from per second to per unit of s.
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * h * m0 + (-2 * s3 + 3 * s2) * p1 + (s3 - s2) * h * m1;
}

}  // namespace

glm::vec3 TransformCurve::Evaluate(float time) const {
    if (keys.empty()) return glm::vec3(0);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Key& k) { return t < k.time; });
    // The two checks above leave time strictly between the first and last key, so both i and i + 1
    // exist. Of several keys sharing this time the last one is taken, which makes a jump.
    const std::size_t i = static_cast<std::size_t>(next - keys.begin()) - 1;
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    const float h = b.time - a.time;
    if (!(h > 0)) return b.value;
    if (interpolation == Interpolation::Linear) return a.value + (b.value - a.value) * ((time - a.time) / h);
    return {SmoothSegment(keys, i, 0, time), SmoothSegment(keys, i, 1, time), SmoothSegment(keys, i, 2, time)};
}

}  // namespace engine
