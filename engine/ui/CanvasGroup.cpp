/*
 * Records an enabled group in its object's RectTransform parts and answers interaction queries by
 * walking up the parents.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void CanvasGroup::Awake() {
    RectTransform::Ensure(gameObject());
}

void CanvasGroup::OnEnable() {
    RectTransform::Ensure(gameObject()).mutableParts().group = this;
}

void CanvasGroup::OnDisable() {
    if (auto* rt = RectTransform::Of(gameObject()); rt && rt->parts().group == this)
        rt->mutableParts().group = nullptr;
}

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
    for (const GameObject* g = &go; g != nullptr; g = g->parent()) {
        const RectTransform* rt = RectTransform::Of(*g);
        const CanvasGroup* group = rt ? rt->parts().group : nullptr;
        if (group == nullptr) continue;
        // Tested before ignoreParentGroups, so a non-interactable group blocks even when it
        // ignores its parents; that flag only stops the walk from going higher.
        if (!group->interactable) return false;
        if (group->ignoreParentGroups) return true;
    }
    return true;
}

}  // namespace engine
