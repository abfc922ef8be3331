/*
 * Creates UI objects in layers: Rect makes a child object and places it, Image and Label add a
 * graphic to such a rect, and Button combines an Image with a Label child. The RectLayout
 * factories supply the placement, and Canvas makes a root object to put the others under.
 */
#include "src/sdk/ui/UIBuilder.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quillora {

RectLayout RectLayout::Fill(float inset) {
    // With stretched anchors the size is a difference from the parent's, so an inset of 8 gives
    // -16 per axis, which leaves 8 units at each edge.
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}};
}

RectLayout RectLayout::At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    return {anchor, anchor, pivot, position, size};
}

RectLayout RectLayout::Row(float top, float height, float inset) {
    // Anchors and pivot lie on the parent's top edge and y grows upwards, hence -top: Row(60, 120,
    // 40) starts 60 below that edge, is 120 tall and 80 narrower than the parent.
    return {{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * inset, height}};
}

engine::Canvas& UIBuilder::Canvas(std::string name, int sortingOrder) {
    engine::GameObject& go = _world.CreateGameObject(std::move(name));
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    auto& scaler = go.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = referenceResolution;
    // 0 scales by width alone: a screen 540 pixels wide draws the 1080-unit layout at half size,
    // whatever its height.
    scaler.matchWidthOrHeight = 0;
    return canvas;
}

engine::RectTransform& UIBuilder::Rect(std::string name, engine::Transform& parent,
                                       const RectLayout& layout) {
    engine::GameObject& go = _world.CreateGameObject(std::move(name), &parent);
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.SetAnchors(layout.anchorMin, layout.anchorMax);
    rt.SetPivot(layout.pivot);
    rt.SetSizeDelta(layout.size);
    rt.SetAnchoredPosition(layout.position);
    return rt;
}

engine::Image& UIBuilder::Image(std::string name, engine::Transform& parent, const RectLayout& layout,
                                glm::vec4 color, bool raycastTarget) {
    auto& image = Rect(std::move(name), parent, layout).gameObject().AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = raycastTarget;
    return image;
}

engine::Text& UIBuilder::Label(std::string name, engine::Transform& parent, const RectLayout& layout,
                               std::string_view text, int fontSize, engine::TextAnchor alignment,
                               glm::vec4 color) {
    auto& label = Rect(std::move(name), parent, layout).gameObject().AddComponent<engine::Text>();
    label.SetText(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = color;
    label.raycastTarget = false;
    return label;
}

engine::Button& UIBuilder::Button(std::string name, engine::Transform& parent, const RectLayout& layout,
                                  std::string_view label, glm::vec4 color, int fontSize) {
    engine::Image& image = Image(std::move(name), parent, layout, color);
    Label("Label", image.transform(), RectLayout::Fill(8), label, fontSize);
    return image.gameObject().AddComponent<engine::Button>();
}

}  // namespace Quillora
