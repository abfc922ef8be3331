#pragma once
#include <string_view>

#include "engine/graphics/RgbaImage.h"

namespace engine {

/// The named surface textures materials refer to until real artwork exists. Each tiles seamlessly and is
/// multiplied with the material colour, so most are grey patterns; "grass" carries its own greens.
class ProceduralTexture {
public:
    static constexpr int kDefaultSize = 128;

    static bool Exists(std::string_view name);
    /// The texture of that name, or an empty image for an unknown name. The same name gives the same
    /// pixels on every run.
    static RgbaImage Generate(std::string_view name, int size = kDefaultSize);
};

}  // namespace engine
