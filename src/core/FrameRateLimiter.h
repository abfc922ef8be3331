#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Util {

/// Holds the frame rate below MaxFrames (when that is under 60) by sleeping out the rest of each frame.
class FrameRateLimiter : public engine::Component {
public:
    PRIMAL_COMPONENT(FrameRateLimiter);
    static void Describe(engine::Fields& f);

    /// Frames per second aimed for; raised to 4 when lower, no limit from 60 up.
    float MaxFrames = 9999;

    /// Puts the main thread to sleep for whole milliseconds (replaced by tests).
    static inline std::function<void(int milliseconds)> sleep;

    void Update() override;
};

}  // namespace Util
