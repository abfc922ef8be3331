#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/graphics/OverlayDrawList.h"

namespace engine {
class World;
}

namespace primal {

/// Labels and icons of the built-in scenes, placed in normalised view coordinates (0–1, origin
/// bottom-left). A stand-in for the UI toolkit's canvases so the demo and the render tests have text
/// and sprites to draw.
class DemoHud : public engine::Component {
public:
    struct Element {
        engine::OverlayDrawList::Kind kind = engine::OverlayDrawList::Kind::Text;
        /// x, y, width, height, normalised.
        glm::vec4 rect{0};
        glm::vec4 color{1, 1, 1, 1};
        /// Text, sprite or render texture name.
        std::string name;
        /// Text height as a share of the view height.
        float fontSize = 0.03f;
        /// Rect corners as a share of the view height.
        float cornerRadius = 0;
    };
    std::vector<Element> elements;

    Element& AddText(const std::string& text, glm::vec4 rect, float fontSize, glm::vec4 color = {1, 1, 1, 1});
    Element& AddSprite(const std::string& sprite, glm::vec4 rect, glm::vec4 color = {1, 1, 1, 1});
    Element& AddRect(glm::vec4 rect, glm::vec4 color, float cornerRadius);

    /// Appends the elements of every active DemoHud of the world, scaled to the view in pixels.
    static void Collect(engine::World& world, glm::vec2 viewSize, engine::OverlayDrawList& list);
};

}  // namespace primal
