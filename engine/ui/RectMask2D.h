#pragma once
#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {

class Fields;

/// Clips everything below it to its rectangle on screen, for drawing and for presses (a scroll view's
/// viewport). Nested masks intersect.
class RectMask2D : public Component {
public:
    PRIMAL_COMPONENT(RectMask2D);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
