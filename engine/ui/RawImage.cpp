/*
 * Copies the texture name, handle and UV rectangle into a draw item.
 */
#include "engine/ui/RawImage.h"

namespace engine {

void RawImage::WriteDrawItem(UIDrawItem& item, UIDrawList& list) const {
    item.name = list.Store(texture);
    item.textureId = textureId;
    item.uvRect = uvRect;
}

}  // namespace engine
