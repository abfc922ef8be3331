/*
 * Fills the frame's list of overlay items. Each Add method takes a slot from Next, which hands it
 * over with default styling, then writes its kind, rectangle and own settings. The returned item
 * can be adjusted further, for example its fill, until a later add grows the vector and may move
 * it.
 */
#include "engine/graphics/OverlayDrawList.h"

namespace engine {

OverlayDrawList::Item& OverlayDrawList::Next() {
    // Grows only when the used slots run out; after Clear the old items are overwritten from the
    // front.
    if (_count == _items.size()) _items.emplace_back();
    Item& item = _items[_count++];
    item.color = {1, 1, 1, 1};
    item.cornerRadius = 0;
    item.fill = 1;
    // A reused slot still holds the previous frame's values, hence the resets here. Kind and rect
    // are not reset, so every Add method must set both.
    item.name.clear();
    item.fontSize = 32;
    item.align = Align::Center;
    return item;
}

OverlayDrawList::Item& OverlayDrawList::AddRect(const glm::vec4& rect, const glm::vec4& color,
                                                float cornerRadius) {
    Item& item = Next();
    item.kind = Kind::Rect;
    item.rect = rect;
    item.color = color;
    item.cornerRadius = cornerRadius;
    return item;
}

OverlayDrawList::Item& OverlayDrawList::AddSprite(std::string_view sprite, const glm::vec4& rect,
                                                  const glm::vec4& color) {
    Item& item = Next();
    item.kind = Kind::Sprite;
    item.rect = rect;
    item.color = color;
    item.name.assign(sprite);
    return item;
}

OverlayDrawList::Item& OverlayDrawList::AddText(std::string_view text, const glm::vec4& rect, float fontSize,
                                                const glm::vec4& color, Align align) {
    Item& item = Next();
    item.kind = Kind::Text;
    item.rect = rect;
    item.color = color;
    item.name.assign(text);
    item.fontSize = fontSize;
    item.align = align;
    return item;
}

OverlayDrawList::Item& OverlayDrawList::AddTexture(std::string_view renderTexture, const glm::vec4& rect,
                                                   const glm::vec4& color) {
    Item& item = Next();
    item.kind = Kind::Texture;
    item.rect = rect;
    item.color = color;
    item.name.assign(renderTexture);
    return item;
}

}  // namespace engine
