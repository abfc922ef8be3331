/*
 * Publishes an enabled canvas in its object's RectTransform parts, where lookups find it, and
 * registers it with the UI system.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

RectTransform& Canvas::rectTransform() const {
    return RectTransform::Ensure(gameObject());
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas does not count itself as its own ancestor.
    for (GameObject* g = gameObject().parent(); g != nullptr; g = g->parent()) {
        const RectTransform* rt = RectTransform::Of(*g);
        if (rt != nullptr && rt->parts().canvas != nullptr) return false;
    }
    return true;
}

void Canvas::Awake() {
    RectTransform::Ensure(gameObject());
}

void Canvas::OnEnable() {
    RectTransform::Ensure(gameObject()).mutableParts().canvas = this;
    world().GetSystem<UISystem>().AddCanvas(*this);
}

void Canvas::OnDisable() {
    // Another canvas may hold the slot by now; clearing it then would hide that one.
    if (auto* rt = RectTransform::Of(gameObject()); rt && rt->parts().canvas == this)
        rt->mutableParts().canvas = nullptr;
    if (auto* ui = world().FindSystem<UISystem>()) ui->RemoveCanvas(*this);
}

}  // namespace engine
