#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Clips everything below it to its rectangle on screen, for drawing and for presses (a scroll view's
/// viewport). Nested masks intersect.
class RectMask2D : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
