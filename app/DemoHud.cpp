/*
 * Stores labels, icons and boxes in view shares and turns them into pixel-sized overlay entries on
 * each Collect, so a resized view needs no new layout.
 */
#include "app/DemoHud.h"

#include "engine/core/World.h"

namespace primal {

using engine::OverlayDrawList;

DemoHud::Element& DemoHud::AddText(const std::string& text, glm::vec4 rect, float fontSize, glm::vec4 color) {
    // The values follow the order of Element's fields. The returned reference lasts only until the
    // next element is added, which may move the vector's storage.
    elements.push_back({OverlayDrawList::Kind::Text, rect, color, text, fontSize, 0});
    return elements.back();
}

DemoHud::Element& DemoHud::AddSprite(const std::string& sprite, glm::vec4 rect, glm::vec4 color) {
    elements.push_back({OverlayDrawList::Kind::Sprite, rect, color, sprite, 0, 0});
    return elements.back();
}

DemoHud::Element& DemoHud::AddRect(glm::vec4 rect, glm::vec4 color, float cornerRadius) {
    elements.push_back({OverlayDrawList::Kind::Rect, rect, color, {}, 0, cornerRadius});
    return elements.back();
}

void DemoHud::Collect(engine::World& world, glm::vec2 viewSize, OverlayDrawList& list) {
    for (DemoHud* hud : world.FindObjectsOfType<DemoHud>()) {
        if (!hud->enabled()) continue;
        for (const Element& e : hud->elements) {
            // On a 540 × 1170 view a rect 0.1 wide and 0.05 high becomes 54 × 58.5 pixels.
            const glm::vec4 px{e.rect.x * viewSize.x, e.rect.y * viewSize.y, e.rect.z * viewSize.x,
                               e.rect.w * viewSize.y};
            switch (e.kind) {
                case OverlayDrawList::Kind::Text:
                    // Text size follows the height alone: 0.03 of 1170 gives 35.1 pixels.
                    list.AddText(e.name, px, e.fontSize * viewSize.y, e.color);
                    break;
                case OverlayDrawList::Kind::Sprite:
                    list.AddSprite(e.name, px, e.color);
                    break;
                case OverlayDrawList::Kind::Rect:
                    list.AddRect(px, e.color, e.cornerRadius * viewSize.y);
                    break;
                // None of the Add methods makes this kind; such an element has to be pushed onto
                // the list directly.
                case OverlayDrawList::Kind::Texture:
                    list.AddTexture(e.name, px, e.color);
                    break;
            }
        }
    }
}

}  // namespace primal
