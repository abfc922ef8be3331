#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {

class Fields;

/// Chooses a screen-space canvas's scale factor from the screen size, so a layout authored for one
/// resolution fits others. Put it on the canvas object.
class CanvasScaler : public Component {
public:
    PRIMAL_COMPONENT(CanvasScaler);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    enum class ScaleMode {
        /// Always scaleFactor.
        ConstantPixelSize,
        /// Scale by the screen's size relative to referenceResolution.
        ScaleWithScreenSize,
    };
    enum class ScreenMatchMode {
        /// Blend between fitting the width (0) and the height (1), on a logarithmic scale.
        MatchWidthOrHeight,
        /// The whole reference area stays visible (the smaller ratio).
        Expand,
        /// The reference area fills the screen (the larger ratio).
        Shrink,
    };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    /// Pixels the layout was authored for.
    glm::vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 fits the width, 1 the height.
    float matchWidthOrHeight = 0;

    /// The scale for a screen of this many pixels (always above 0).
    float ComputeScaleFactor(glm::vec2 screenSize) const;
};

}  // namespace engine
