#pragma once
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/GraphicTypes.h"

namespace engine {
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
class Transform;
class World;
}  // namespace engine

namespace Quillora {

/// Where a rectangle sits in its parent: anchors (0..1 of the parent), pivot, anchored position and
/// size delta, in canvas units.
struct RectLayout {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0};
    glm::vec2 size{100, 100};

    /// Fills the parent, `inset` units in from every edge.
    static RectLayout Fill(float inset = 0);
    /// A fixed-size rect whose pivot (default: its centre) sits `position` from `anchor` of the parent.
    static RectLayout At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                         glm::vec2 pivot = glm::vec2{0.5f});
    /// A band across the parent's width (`inset` from the sides), `height` tall, its top `top` units
    /// below the parent's top edge.
    static RectLayout Row(float top, float height, float inset = 0);
};

/// Builds the SDK's screens in code: screen-space canvases laid out for a 1080 x 1920 portrait phone and
/// scaled to the screen, with plain coloured images, labels and buttons.
class UIBuilder {
public:
    static constexpr glm::vec2 referenceResolution{1080, 1920};

    explicit UIBuilder(engine::World& world) : _world(world) {}

    /// A root object with a screen-space Canvas drawn at `sortingOrder` and a scaler matching the width.
    engine::Canvas& Canvas(std::string name, int sortingOrder);
    engine::RectTransform& Rect(std::string name, engine::Transform& parent, const RectLayout& layout);
    engine::Image& Image(std::string name, engine::Transform& parent, const RectLayout& layout,
                         glm::vec4 color, bool raycastTarget = true);
    /// A label that lets presses through (raycastTarget off).
    engine::Text& Label(std::string name, engine::Transform& parent, const RectLayout& layout,
                        std::string_view text, int fontSize,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                        glm::vec4 color = glm::vec4{1});
    /// A coloured button with a centred label child named "Label".
    engine::Button& Button(std::string name, engine::Transform& parent, const RectLayout& layout,
                           std::string_view label, glm::vec4 color, int fontSize = 40);

    engine::World& world() const { return _world; }

private:
    engine::World& _world;
};

}  // namespace Quillora
