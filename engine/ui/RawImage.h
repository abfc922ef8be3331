#pragma once
#include <cstdint>
#include <string>

#include "engine/input/Rect.h"
#include "engine/serial/TypeNames.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Fields;

/// A texture shown as is, typically a camera's render texture (the weapon shown inside a panel).
class RawImage : public Graphic {
public:
    PRIMAL_COMPONENT(RawImage);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    /// The texture's or render texture's name.
    std::string texture;
    /// A renderer handle for the texture when one exists (0: look it up by name).
    std::uint32_t textureId = 0;
    /// The part of the texture shown, 0..1 texture coordinates.
    Rect uvRect{0, 0, 1, 1};

    UIDrawKind drawKind() const override { return UIDrawKind::RawImage; }
    void WriteDrawItem(UIDrawItem& item, UIDrawList& list) const override;
};

}  // namespace engine
