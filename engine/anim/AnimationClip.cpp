/*
 * Builds a clip's curve list and maps played seconds to a time inside the clip.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>

namespace engine {

TransformCurve& AnimationClip::AddCurve(std::string path, TransformCurve::Property property,
                                        TransformCurve::Interpolation interpolation) {
    // The reference points into the vector, so a later AddCurve may invalidate it.
    TransformCurve& curve = curves.emplace_back();
    curve.path = std::move(path);
    curve.property = property;
    curve.interpolation = interpolation;
    return curve;
}

// With length 2, 5 seconds give 1 when looping and 2 when held.
float AnimationClip::ClipTime(float elapsed) const {
    if (!(length > 0) || elapsed <= 0) return 0;
    if (!loop) return elapsed < length ? elapsed : length;
    return std::fmod(elapsed, length);
}

}  // namespace engine
