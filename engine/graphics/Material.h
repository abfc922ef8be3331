#pragma once
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Fields;

/// How a surface looks: a base colour (alpha used only when transparent), an emitted colour added after
/// lighting, and an optional named procedural texture multiplied with the colour.
struct Material {
    glm::vec4 color{1, 1, 1, 1};
    /// Added to the lit colour; (0,0,0) emits nothing.
    glm::vec3 emission{0, 0, 0};
    /// Drawn after the opaque pass, blended by color.a and sorted back to front.
    bool transparent = false;
    /// "" (none), "checker", "stripes", "noise" or "grass" (see ProceduralTexture).
    std::string texture;
    /// Texture repeats over the primitive's 0–1 uv range.
    float textureScale = 1;
    /// Unlit surfaces ignore the light (sky props, glowing markers).
    bool unlit = false;

    static void Describe(Fields& f);
};

}  // namespace engine
