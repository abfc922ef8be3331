#pragma once
#include <string>

#include "engine/serial/TypeNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicTypes.h"

namespace engine {

class Fields;

/// A sprite (by name; the renderer draws named sprites) or a plain colour over the rect, optionally
/// sliced or partly filled.
class Image : public Graphic {
public:
    PRIMAL_COMPONENT(Image);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    /// Sprite name; empty draws the plain colour.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// See FillMethod for the values of each method.
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Keep the sprite's aspect ratio inside the rect.
    bool preserveAspect = false;

    float fillAmount() const { return _fillAmount; }
    /// Clamped to 0..1 (not-a-number reads as 0).
    void SetFillAmount(float amount);

    UIDrawKind drawKind() const override { return UIDrawKind::Image; }
    void WriteDrawItem(UIDrawItem& item, UIDrawList& list) const override;

private:
    float _fillAmount = 1;
};

}  // namespace engine
