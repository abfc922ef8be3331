/*
 * Supplies the two halves of a blend: Weight turns elapsed seconds into a mix factor, and Lerp
 * applies that factor to the position, rotation and lens of two states.
 */
#include "engine/camera/CameraState.h"

#include <algorithm>

#include "engine/camera/CameraBlend.h"

namespace engine {

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    if (t <= 0) return a;
    if (t >= 1) return b;
    CameraState out;
    out.position = a.position + (b.position - a.position) * t;
    out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
    out.lens.fieldOfView = a.lens.fieldOfView + (b.lens.fieldOfView - a.lens.fieldOfView) * t;
    out.lens.nearClipPlane = a.lens.nearClipPlane + (b.lens.nearClipPlane - a.lens.nearClipPlane) * t;
    out.lens.farClipPlane = a.lens.farClipPlane + (b.lens.farClipPlane - a.lens.farClipPlane) * t;
    return out;
}

float CameraBlend::Weight(float elapsed) const {
    // IsCut also covers a time of 0 or less, so the division below has a positive divisor.
    if (IsCut() || elapsed >= time) return 1;
    const float u = std::max(elapsed, 0.f) / time;
    switch (style) {
        case Style::Linear: return u;
        // Smoothstep, flat at both ends: a quarter of the way through, u = 0.25 gives 0.0625 * 2.5
        // = 0.15625.
        case Style::EaseInOut: return u * u * (3 - 2 * u);
        case Style::Cut: break;
    }
    return 1;
}

}  // namespace engine
