/*
 * Ties the UI components to content: each Describe lists pairs of a content key and the member it
 * fills, and RegisterUITypes adds the component types to the registry. Derived types call their
 * base's Describe first, so shared keys are declared in one place. The key strings belong to the
 * content format, so renaming one cuts off existing files, while a member can be renamed freely.
 */
#include "engine/ui/UITypes.h"

#include "engine/serial/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

// Layout values are read straight into the rect's own fields: the element lays itself out when it is
// attached to its parent, so nothing needs the setters' immediate relayout at load.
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
    // The lower bound sits above zero, so a scale of 0, which would collapse the canvas, is
    // outside the range.
    f.Field("scaleFactor", &Canvas::scaleFactor).Range(0.001, 1000);
    f.Field("planeDistance", &Canvas::planeDistance);
}

void CanvasScaler::Describe(Fields& f) {
    f.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    f.Field("scaleFactor", &CanvasScaler::scaleFactor).Range(0.001, 1000);
    f.Field("referenceResolution", &CanvasScaler::referenceResolution).Range(1, 100000);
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
    // Colours are listed through Color instead of Field, here and in ColorBlock, so they get the
    // visitor's colour handling and not the generic one for the member's type.
    f.Color("color", &Graphic::color);
    f.Field("raycastTarget", &Graphic::raycastTarget);
    f.Field("backgroundTarget", &Graphic::backgroundTarget);
}

void Image::Describe(Fields& f) {
    // Without the base call an image would lose the keys color, raycastTarget and
    // backgroundTarget, since nothing else here lists them for it.
    Graphic::Describe(f);
    f.Field("sprite", &Image::sprite);
    // "type" names the component in content; the image type goes by its draw-list name.
    f.Field("imageType", &Image::type);
    f.Field("fillMethod", &Image::fillMethod);
    f.Field("fillOrigin", &Image::fillOrigin).Range(0, 3);
    f.Field("fillClockwise", &Image::fillClockwise);
    f.Field("preserveAspect", &Image::preserveAspect);
    // The key has no underscore although the member does. The value goes straight into the member,
    // so no method of Image runs for it.
    f.Field("fillAmount", &Image::_fillAmount).Range(0, 1);
}

void RawImage::Describe(Fields& f) {
    Graphic::Describe(f);
    f.Field("texture", &RawImage::texture);
}

void Text::Describe(Fields& f) {
    Graphic::Describe(f);
    // Bound to the member behind the text, as with the image's fill amount; content still says
    // "text".
    f.Field("text", &Text::_text);
    f.Field("fontSize", &Text::fontSize).Range(1, 1000);
    f.Field("fontStyle", &Text::fontStyle);
    f.Field("alignment", &Text::alignment);
    f.Field("horizontalOverflow", &Text::horizontalOverflow);
    f.Field("verticalOverflow", &Text::verticalOverflow);
    f.Field("lineSpacing", &Text::lineSpacing);
    f.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    f.Field("resizeTextMinSize", &Text::resizeTextMinSize).Range(1, 1000);
    f.Field("resizeTextMaxSize", &Text::resizeTextMaxSize).Range(1, 1000);
}

// A value type and not a component: it has no line in RegisterUITypes and is reached through the
// "colors" key of Selectable.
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

// Adds no keys of its own, so a button in content is set up entirely by the Selectable keys.
void Button::Describe(Fields& f) {
    Selectable::Describe(f);
}

void Toggle::Describe(Fields& f) {
    Selectable::Describe(f);
    f.Field("graphic", &Toggle::graphic);
    // Fills the flag and the group reference only; the binding itself does not switch off other
    // toggles of the group.
    f.Field("isOn", &Toggle::_isOn);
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

// These two have no settings, so content can only state that they are present on an object.
void RectMask2D::Describe(Fields&) {}
void SafeArea::Describe(Fields&) {}

// Must run before content that names these types is loaded. A new UI component needs its Describe
// above and a line here.
void RegisterUITypes(TypeRegistry& r) {
    r.Add<RectTransform>();
    r.Add<Canvas>();
    r.Add<CanvasScaler>();
    r.Add<CanvasGroup>();
    r.Add<Graphic>();
    r.Add<Image>();
    r.Add<RawImage>();
    r.Add<Text>();
    r.Add<Selectable>();
    r.Add<Button>();
    r.Add<Toggle>();
    r.Add<ToggleGroup>();
    r.Add<ScrollRect>();
    r.Add<RectMask2D>();
    r.Add<SafeArea>();
}

}  // namespace engine
