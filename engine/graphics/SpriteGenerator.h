#pragma once
#include <span>
#include <string_view>

#include "engine/graphics/RgbaImage.h"

namespace engine {

/// The named UI sprites drawn from shapes until real artwork exists: "coin", "star", "heart", "lock",
/// "hand" and "crosshair" in their own colours; "arrow_left/right/up/down", "bar", "button", "circle" and
/// "white" in white so the UI tints them. Shapes are anti-aliased signed-distance drawings.
class SpriteGenerator {
public:
    static constexpr int kDefaultSize = 128;

    static std::span<const std::string_view> Names();
    static bool Exists(std::string_view name);
    /// The sprite of that name, square, or an empty image for an unknown name.
    static RgbaImage Generate(std::string_view name, int size = kDefaultSize);
};

}  // namespace engine
