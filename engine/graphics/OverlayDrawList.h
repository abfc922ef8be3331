#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

/// What is drawn over the cameras' images in one frame, in order (later items on top). Coordinates are
/// pixels of the game view with the origin at the bottom-left, like screen points. The UI toolkit turns
/// its canvases into this list; the renderer draws it after every camera.
class OverlayDrawList {
public:
    enum class Kind {
        /// A solid rectangle, optionally with rounded corners (buttons, bars, panels).
        Rect,
        /// A named sprite (see SpriteGenerator) stretched over the rectangle.
        Sprite,
        /// UTF-8 text in the rectangle (Chinese included).
        Text,
        /// The image a camera drew into a render texture, by the texture's name.
        Texture,
    };
    enum class Align { Left, Center, Right };

    struct Item {
        Kind kind = Kind::Rect;
        /// x, y, width, height in pixels.
        glm::vec4 rect{0};
        /// Multiplies the sprite, texture or text; alpha blends.
        glm::vec4 color{1, 1, 1, 1};
        /// Rect: corner radius in pixels.
        float cornerRadius = 0;
        /// Share of the width drawn from the left (0–1): progress bars and filled images.
        float fill = 1;
        /// Sprite or render texture name; the text for Text items.
        std::string name;
        /// Text: glyph height in pixels.
        float fontSize = 32;
        Align align = Align::Center;
    };

    void Clear() { _count = 0; }
    std::size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    const Item& operator[](std::size_t i) const { return _items[i]; }
    const Item* begin() const { return _items.data(); }
    const Item* end() const { return _items.data() + _count; }

    Item& AddRect(const glm::vec4& rect, const glm::vec4& color, float cornerRadius = 0);
    Item& AddSprite(std::string_view sprite, const glm::vec4& rect, const glm::vec4& color = {1, 1, 1, 1});
    Item& AddText(std::string_view text, const glm::vec4& rect, float fontSize,
                  const glm::vec4& color = {1, 1, 1, 1}, Align align = Align::Center);
    Item& AddTexture(std::string_view renderTexture, const glm::vec4& rect,
                     const glm::vec4& color = {1, 1, 1, 1});

private:
    // Items are reused between frames so their strings keep their capacity: refilling the list each
    // frame allocates nothing once it has seen its largest frame.
    Item& Next();

    std::vector<Item> _items;
    std::size_t _count = 0;
};

}  // namespace engine
