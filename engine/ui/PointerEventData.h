#pragma once
#include <glm/vec2.hpp>

namespace engine {

class GameObject;

/// What a pointer handler is told about the pointer. The object pointers are valid during the call only;
/// keep a Ref<GameObject> to hold on to one.
struct PointerEventData {
    /// Finger id (the mouse is 0).
    int pointerId = 0;
    /// Screen pixels, origin bottom-left.
    glm::vec2 position{0};
    /// Movement since the last frame, pixels.
    glm::vec2 delta{0};
    /// Where the press began.
    glm::vec2 pressPosition{0};
    /// The object of the topmost raycast target under the pointer now (null over nothing).
    GameObject* pointerCurrentRaycast = nullptr;
    /// The object that took the press (received PointerDown), if any.
    GameObject* pointerPress = nullptr;
    /// The object that receives the drag events of this press, if any.
    GameObject* pointerDrag = nullptr;
    /// The drag threshold has been crossed.
    bool dragging = false;
    /// A release over the pressed object will click it.
    bool eligibleForClick = false;
};

}  // namespace engine
