/*
 * Publishes the mask in its object's RectTransform parts while enabled; disabling clears the slot
 * only if it still holds this mask.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RectMask2D::Awake() {
    RectTransform::Ensure(gameObject());
}

void RectMask2D::OnEnable() {
    RectTransform::Ensure(gameObject()).mutableParts().mask = this;
}

void RectMask2D::OnDisable() {
    if (auto* rt = RectTransform::Of(gameObject()); rt && rt->parts().mask == this)
        rt->mutableParts().mask = nullptr;
}

}  // namespace engine
