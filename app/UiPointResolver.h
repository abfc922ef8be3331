#pragma once
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {
class World;
}

namespace primal {

/// Where a scenario's "target" lies: the screen point (pixels, origin bottom-left) at the centre of a
/// UI element's rect, found by its path ("Canvas/Panel/Button") through the current UI layout.
class UiPointResolver {
public:
    /// Nothing when no active object has that path, it is not a UI element (no RectTransform under a
    /// canvas), or it lies in a world-space canvas that no camera shows.
    static std::optional<glm::vec2> Resolve(engine::World& world, std::string_view path);
};

}  // namespace primal
