#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "engine/input/Rect.h"
#include "engine/ui/GraphicTypes.h"

namespace engine {

enum class UIDrawKind : std::uint8_t { Image, RawImage, Text };

/// A string stored in the draw list's own buffer (read it with UIDrawList::String).
struct UIStringRef {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

/// One visible UI element, ready to draw. Items come back to front: draw them in order.
struct UIDrawItem {
    UIDrawKind kind = UIDrawKind::Image;
    /// Screen pixels, origin bottom-left: lower-left, upper-left, upper-right, lower-right of the element's
    /// rect (a rotated or scaled element gives the rotated, scaled quad).
    glm::vec2 corners[4]{};
    /// The corners' bounding box, pixels.
    Rect bounds;
    /// Nothing outside this screen rect may be drawn (RectMask2D); the whole screen when unmasked.
    Rect clip;
    /// World-space canvas: worldCorners hold the quad in the world (corners hold its projection when the
    /// UI system knows the camera, else zeros).
    bool worldSpace = false;
    glm::vec3 worldCorners[4]{};
    /// Straight (not premultiplied) RGBA 0..1: the graphic's colour × transition tint × canvas group alpha.
    glm::vec4 color{1};
    /// Screen pixels per local unit of the element along its width (font size, slice borders).
    float pixelsPerUnit = 1;
    /// The canvas's sortingOrder (already applied to the order of the list).
    int sortingOrder = 0;
    /// The Graphic component that produced the item.
    ObjectId source;

    /// Image: the sprite name ("" = plain colour). RawImage: the texture or render texture name.
    /// Text: the UTF-8 text.
    UIStringRef name;

    // Image
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    /// 0..1 of the fill drawn (Filled only).
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // RawImage
    /// A renderer texture handle set by whoever made the texture; 0 when only the name is known.
    std::uint32_t textureId = 0;
    /// The part of the texture shown, in 0..1 texture coordinates.
    Rect uvRect{0, 0, 1, 1};

    // Text
    /// In local units (times pixelsPerUnit for pixels), after best fit.
    float fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
};

/// The per-frame list of visible UI elements the renderer draws. It owns copies of every string it
/// refers to, so it stays valid while the objects change; its storage is reused from frame to frame
/// (no allocation once it has grown to the UI's size).
class UIDrawList {
public:
    std::span<const UIDrawItem> items() const { return {_items.data(), _count}; }
    std::size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    const UIDrawItem& operator[](std::size_t i) const { return _items[i]; }
    std::string_view String(UIStringRef ref) const {
        return ref.length == 0 ? std::string_view{}
                               : std::string_view{_chars.data() + ref.offset, ref.length};
    }
    std::string_view Name(const UIDrawItem& item) const { return String(item.name); }

    void Clear() {
        _count = 0;
        _chars.clear();
    }
    /// A fresh item at the end (default values).
    UIDrawItem& Add() {
        if (_count == _items.size()) _items.emplace_back();
        UIDrawItem& item = _items[_count++];
        static const UIDrawItem blank{};
        item = blank;  // a copy is far cheaper than value-initialising the large item
        return item;
    }
    UIStringRef Store(std::string_view text) {
        UIStringRef ref{static_cast<std::uint32_t>(_chars.size()), static_cast<std::uint32_t>(text.size())};
        _chars.insert(_chars.end(), text.begin(), text.end());
        return ref;
    }

private:
    std::vector<UIDrawItem> _items;
    std::size_t _count = 0;
    std::vector<char> _chars;
};

}  // namespace engine
