#include "engine/ui/UITypes.h"

#include "engine/serial/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

/// A rectangle as {"x", "y", "width", "height"}; only RawImage's uvRect is authored, so it lives here.
template <>
struct FieldCodec<Rect> {
    struct Edges {
        float x = 0, y = 0, width = 0, height = 0;
        static void Describe(Fields& f) {
            f.Field("x", &Edges::x);
            f.Field("y", &Edges::y);
            f.Field("width", &Edges::width);
            f.Field("height", &Edges::height);
        }
    };
    static bool Read(const Json& j, Rect& out, ReadContext& ctx) {
        Edges e{out.x, out.y, out.width, out.height};
        if (!FieldCodec<Edges>::Read(j, e, ctx)) return false;
        out = {e.x, e.y, e.width, e.height};
        return true;
    }
    static void Write(const Rect& r, Json& out, WriteContext& ctx) {
        FieldCodec<Edges>::Write(Edges{r.x, r.y, r.width, r.height}, out, ctx);
    }
};

// Fields set through setters at run time are read straight into their members here: nothing is attached
// yet while content is read, and the first layout (or OnEnable) derives the rest from them.
void RectTransform::Describe(Fields& f) {
    f.Field("anchorMin", &RectTransform::_anchorMin);
    f.Field("anchorMax", &RectTransform::_anchorMax);
    f.Field("pivot", &RectTransform::_pivot);
    f.Field("anchoredPosition", &RectTransform::_anchoredPosition);
    f.Field("sizeDelta", &RectTransform::_sizeDelta);
}

void Canvas::Describe(Fields& f) {
    f.Field("renderMode", &Canvas::renderMode);
    f.Field("sortingOrder", &Canvas::sortingOrder);
    f.Field("scaleFactor", &Canvas::scaleFactor).Range(1e-4, 1e4);
    f.Field("planeDistance", &Canvas::planeDistance).Range(0, 1e9);
}

void CanvasScaler::Describe(Fields& f) {
    f.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    f.Field("scaleFactor", &CanvasScaler::scaleFactor).Range(1e-4, 1e4);
    f.Field("referenceResolution", &CanvasScaler::referenceResolution);
    f.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    f.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight).Range(0, 1);
}

void CanvasGroup::Describe(Fields& f) {
    f.Field("alpha", &CanvasGroup::alpha).Range(0, 1);
    f.Field("interactable", &CanvasGroup::interactable);
    f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void Graphic::Describe(Fields& f) {
    f.Color("color", &Graphic::color);
    f.Field("raycastTarget", &Graphic::raycastTarget);
    f.Field("backgroundTarget", &Graphic::backgroundTarget);
}

void Image::Describe(Fields& f) {
    Graphic::Describe(f);
    f.Field("sprite", &Image::sprite);
    // "type" names the component in content.
    f.Field("imageType", &Image::type);
    f.Field("fillMethod", &Image::fillMethod);
    f.Field("fillOrigin", &Image::fillOrigin).Range(0, 3);
    f.Field("fillClockwise", &Image::fillClockwise);
    f.Field("fillAmount", &Image::_fillAmount).Range(0, 1);
    f.Field("preserveAspect", &Image::preserveAspect);
}

void RawImage::Describe(Fields& f) {
    Graphic::Describe(f);
    f.Field("texture", &RawImage::texture);
    f.Field("uvRect", &RawImage::uvRect);
}

void Text::Describe(Fields& f) {
    Graphic::Describe(f);
    f.Field("text", &Text::_text);
    f.Field("fontSize", &Text::fontSize).Range(1, 10000);
    f.Field("fontStyle", &Text::fontStyle);
    f.Field("alignment", &Text::alignment);
    f.Field("horizontalOverflow", &Text::horizontalOverflow);
    f.Field("verticalOverflow", &Text::verticalOverflow);
    f.Field("lineSpacing", &Text::lineSpacing);
    f.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    f.Field("resizeTextMinSize", &Text::resizeTextMinSize).Range(1, 10000);
    f.Field("resizeTextMaxSize", &Text::resizeTextMaxSize).Range(1, 10000);
}

void ColorBlock::Describe(Fields& f) {
    f.Color("normalColor", &ColorBlock::normalColor);
    f.Color("highlightedColor", &ColorBlock::highlightedColor);
    f.Color("pressedColor", &ColorBlock::pressedColor);
    f.Color("disabledColor", &ColorBlock::disabledColor);
    f.Field("colorMultiplier", &ColorBlock::colorMultiplier).Range(0, 5);
}

void Selectable::Describe(Fields& f) {
    f.Field("interactable", &Selectable::_interactable);
    f.Field("transition", &Selectable::transition);
    f.Field("colors", &Selectable::colors);
    f.Field("targetGraphic", &Selectable::targetGraphic);
}

void Button::Describe(Fields& f) {
    Selectable::Describe(f);
}

void Toggle::Describe(Fields& f) {
    Selectable::Describe(f);
    f.Field("isOn", &Toggle::_isOn);
    f.Field("graphic", &Toggle::graphic);
    // Joined when the toggle is enabled, after the document's references are resolved.
    f.Field("group", &Toggle::_group);
}

void ToggleGroup::Describe(Fields& f) {
    f.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void ScrollRect::Describe(Fields& f) {
    f.Field("content", &ScrollRect::content);
    f.Field("viewport", &ScrollRect::viewport);
    f.Field("horizontal", &ScrollRect::horizontal);
    f.Field("vertical", &ScrollRect::vertical);
    f.Field("movementType", &ScrollRect::movementType);
}

void SafeArea::Describe(Fields&) {}

void RectMask2D::Describe(Fields&) {}

void RegisterUITypes(TypeRegistry& registry) {
    registry.Add<RectTransform>();
    registry.Add<Canvas>();
    registry.Add<CanvasScaler>();
    registry.Add<CanvasGroup>();
    // Bases: "@Path:Graphic" and "@Path:Selectable" find whichever graphic or control an object has.
    registry.Add<Graphic>();
    registry.Add<Selectable>();
    registry.Add<Image>();
    registry.Add<RawImage>();
    registry.Add<Text>();
    registry.Add<Button>();
    registry.Add<Toggle>();
    registry.Add<ToggleGroup>();
    registry.Add<ScrollRect>();
    registry.Add<SafeArea>();
    registry.Add<RectMask2D>();
}

}  // namespace engine
