/*
 * Reports a held press on every update, ends it once interaction is lost, and drops clicks while
 * non-interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Update() {
    if (!isPointerDown()) return;
    if (!IsInteractable()) {
        EndPress();
        UpdateVisual();
        return;
    }
    onHold.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
