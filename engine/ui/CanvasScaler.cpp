/*
 * Turns a screen size into one scale factor, either the fixed value or a ratio to the reference
 * resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ComputeScaleFactor(glm::vec2 screenSize) const {
    float scale = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 &&
        referenceResolution.y > 0) {
        const float rx = screenSize.x / referenceResolution.x;
        const float ry = screenSize.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                // Blend in log space so that halving one side and doubling the other cancel out.
                const float t = std::clamp(matchWidthOrHeight, 0.f, 1.f);
                // A 1600x600 screen against 800x600 gives rx 2 and ry 1; t = 0.5 yields 2^0.5,
                // about 1.41.
                scale = std::exp2(std::log2(rx) * (1 - t) + std::log2(ry) * t);
                break;
            }
            case ScreenMatchMode::Expand:
                scale = std::min(rx, ry);
                break;
            case ScreenMatchMode::Shrink:
                scale = std::max(rx, ry);
                break;
        }
    }
    // A zero screen side can lead to 0 or not-a-number here; those and a scaleFactor of 0 or below
    // become 1.
    return std::isfinite(scale) && scale > 0 ? scale : 1.f;
}

}  // namespace engine
