#pragma once
#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase {
    /// The finger touched the screen this frame.
    Began,
    /// The finger moved since the last frame.
    Moved,
    /// The finger is down and did not move since the last frame.
    Stationary,
    /// The finger left the screen this frame (its last frame in the list).
    Ended,
    /// The system took the touch away (focus lost, too many fingers); no click follows.
    Canceled,
};

/// One finger (or the mouse, finger 0) in screen pixels, origin at the bottom-left corner.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    /// Movement since the last frame, pixels.
    glm::vec2 deltaPosition{0};
    /// Where the finger first touched.
    glm::vec2 pressPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
