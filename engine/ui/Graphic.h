#pragma once
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Fields;

class Canvas;
class RectTransform;

/// Base of everything a canvas draws (Image, RawImage, Text). It covers its RectTransform's rect and,
/// as a raycast target, catches presses there (transparent ones too: an invisible full-screen graphic is
/// how a touch surface is made).
class Graphic : public Component {
public:
    PRIMAL_COMPONENT(Graphic);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    /// Straight RGBA 0..1.
    glm::vec4 color{1};
    /// Catches presses over its rect.
    bool raycastTarget = true;
    /// The game's full-screen touch surface: it ranks below every other raycast target of every canvas,
    /// and a pointer over it alone does not count as over the UI (UISystem::IsPointerOverUI).
    bool backgroundTarget = false;

    /// A colour multiplier owned by transitions (Selectable states, a Toggle's checkmark), kept apart from
    /// `color` so the authored colour survives.
    glm::vec4 tint() const { return _tint; }
    void SetTint(glm::vec4 tint) { _tint = tint; }

    RectTransform& rectTransform() const;
    /// The nearest enabled canvas at or above this object, or null.
    Canvas* canvas() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual UIDrawKind drawKind() const = 0;
    /// Writes the kind-specific part of the item (the UI system fills geometry and colour).
    virtual void WriteDrawItem(UIDrawItem& item, UIDrawList& list) const = 0;

private:
    glm::vec4 _tint{1};
};

}  // namespace engine
