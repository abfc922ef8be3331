#pragma once
#include <optional>

#include <glm/vec2.hpp>

namespace engine {

class RectTransform;
class World;

/// Where a UI element appears on the screen: the centre of its rect in screen pixels (origin bottom-left)
/// under the current layout. Scripts and bots press there, as a person presses a button's middle.
class UIScreenPoint {
public:
    /// Nothing when the element lies under no canvas, or in a world-space canvas that the main camera
    /// does not show (no main camera, or the point is behind it). Brings the layout up to date first.
    static std::optional<glm::vec2> Centre(World& world, const RectTransform& rect);
};

}  // namespace engine
