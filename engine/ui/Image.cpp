/*
 * Clamps the fill amount and copies the image's settings into a draw item.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

void Image::SetFillAmount(float amount) {
    // Not-a-number fails the comparison and so becomes 0; 1.5 becomes 1.
    _fillAmount = amount >= 0 ? std::min(amount, 1.f) : 0.f;
}

void Image::WriteDrawItem(UIDrawItem& item, UIDrawList& list) const {
    item.name = list.Store(sprite);
    item.imageType = type;
    item.fillMethod = fillMethod;
    item.fillOrigin = fillOrigin;
    item.fillAmount = _fillAmount;
    item.fillClockwise = fillClockwise;
    item.preserveAspect = preserveAspect;
}

}  // namespace engine
