#pragma once
#include "engine/serial/EnumNames.h"

namespace engine {

class Fields;

/// How the brain moves from one live virtual camera to the next.
struct CameraBlend {
    enum class Style { Cut, EaseInOut, Linear };
    Style style = Style::EaseInOut;
    /// Seconds the blend lasts (a cut, or a time of 0 or less, switches at once).
    float time = 2;

    bool IsCut() const { return style == Style::Cut || time <= 0; }
    /// Weight of the incoming camera after `elapsed` seconds: 0 at the start, exactly 1 from `time` on.
    float Weight(float elapsed) const;

    static void Describe(Fields& f);
};
PRIMAL_ENUM_NAMES(CameraBlend::Style, Cut, EaseInOut, Linear)

}  // namespace engine
