#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {

class Fields;

class RectTransform;

enum class RenderMode {
    /// Drawn over everything in screen pixels; the canvas covers the screen.
    ScreenSpaceOverlay,
    /// Laid out like an overlay (covers the screen in pixels); the renderer may draw it at planeDistance
    /// in front of its camera.
    ScreenSpaceCamera,
    /// A rectangle in the 3D world; its transform is left as authored.
    WorldSpace,
};

/// The root of a tree of UI elements. A screen-space canvas drives its own RectTransform from the Screen
/// (size divided by the scale factor, centred, scaled by it), so its world coordinates are screen pixels.
/// Canvases draw in ascending sortingOrder; equal orders draw in the order they were enabled. A Canvas
/// below another canvas is part of that canvas's tree (it has no sorting of its own).
class Canvas : public Component {
public:
    PRIMAL_COMPONENT(Canvas);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// Higher draws above lower, and receives pointer events first.
    int sortingOrder = 0;
    /// Canvas units per pixel divisor when there is no CanvasScaler (2 means one unit is two pixels).
    float scaleFactor = 1;
    /// For ScreenSpaceCamera: distance from the camera, world units (read by the renderer).
    float planeDistance = 100;

    RectTransform& rectTransform() const;
    /// Not inside another enabled canvas.
    bool isRootCanvas() const;
    /// The scale in use after the last layout (CanvasScaler or scaleFactor).
    float appliedScaleFactor() const { return _appliedScale; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    std::uint64_t _sequence = 0;
    float _appliedScale = 1;
};

}  // namespace engine
