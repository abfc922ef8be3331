#pragma once
// Eases by name in content ("animEase": "OutBack"), for the UI animations that store one.
#include "engine/serial/EnumNames.h"
#include "engine/tween/Ease.h"

namespace engine {

PRIMAL_ENUM_NAMES(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
                  InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo,
                  InOutExpo, InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic,
                  InOutElastic, InBounce, OutBounce, InOutBounce)

}  // namespace engine
