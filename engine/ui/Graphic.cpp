/*
 * Publishes an enabled graphic in its object's RectTransform parts and tells an existing UI system
 * that something changed.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

RectTransform& Graphic::rectTransform() const {
    return RectTransform::Ensure(gameObject());
}

Canvas* Graphic::canvas() const {
    // Starts at the object itself, so a canvas on the same object wins over one further up.
    for (const GameObject* g = &gameObject(); g != nullptr; g = g->parent()) {
        const RectTransform* rt = RectTransform::Of(*g);
        if (rt != nullptr && rt->parts().canvas != nullptr) return rt->parts().canvas;
    }
    return nullptr;
}

void Graphic::Awake() {
    RectTransform::Ensure(gameObject());
}

void Graphic::OnEnable() {
    RectTransform::Ensure(gameObject()).mutableParts().graphic = this;
    // Canvases create the UI system; a graphic needs none until it sits under one.
    if (auto* ui = world().FindSystem<UISystem>()) ui->MarkChanged();
}

void Graphic::OnDisable() {
    // Another graphic enabled later on this object may have taken the slot, so only this graphic's
    // own entry is cleared.
    if (auto* rt = RectTransform::Of(gameObject()); rt && rt->parts().graphic == this)
        rt->mutableParts().graphic = nullptr;
    if (auto* ui = world().FindSystem<UISystem>()) ui->MarkChanged();
}

}  // namespace engine
