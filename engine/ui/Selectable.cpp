/*
 * Tracks whether a pointer is over the control and which pointer holds it down, and derives one
 * visual state from that together with the control's own flag and the canvas groups. Each event
 * handler changes the stored facts first and then calls UpdateVisual, which works out the state
 * again and tints the target graphic.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    if (!value) EndPress();
    UpdateVisual();
}

bool Selectable::IsInteractable() const {
    // Asks the canvas groups directly, while currentState uses the answer cached by OnEnable and
    // RefreshGroupState.
    return _interactable && CanvasGroup::AllowsInteraction(gameObject());
}

Selectable::State Selectable::currentState() const {
    if (!_interactable || !_groupsAllow) return State::Disabled;
    // Disabled wins over everything. A held pointer that slides off shows Normal although the
    // press continues, and shows Pressed again when it returns.
    if (_pressPointer >= 0 && _pointerInside) return State::Pressed;
    if (_pointerInside) return State::Highlighted;
    return State::Normal;
}

void Selectable::Awake() {
    RectTransform::Ensure(gameObject());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    RectTransform::Ensure(gameObject()).mutableParts().selectable = this;
    _groupsAllow = CanvasGroup::AllowsInteraction(gameObject());
    UpdateVisual();
}

void Selectable::OnDisable() {
    // The slot is cleared only if it still points here, so another Selectable that has taken it
    // keeps it.
    if (auto* rt = RectTransform::Of(gameObject()); rt && rt->parts().selectable == this)
        rt->mutableParts().selectable = nullptr;
    EndPress();
    _pointerInside = false;
    UpdateVisual();
}

void Selectable::RefreshGroupState(bool groupsAllow) {
    if (groupsAllow == _groupsAllow) return;
    _groupsAllow = groupsAllow;
    if (!groupsAllow) EndPress();
    UpdateVisual();
}

void Selectable::EndPress() {
    if (_pressPointer < 0) return;
    // Reset before the hook runs, so OnPressEnded already sees isPointerDown() as false and a
    // nested EndPress does nothing.
    _pressPointer = -1;
    OnPressEnded();
}

void Selectable::UpdateVisual() {
    if (transition != Transition::ColorTint) return;
    Graphic* graphic = targetGraphic.Get();
    if (graphic == nullptr) return;
    glm::vec4 c = colors.normalColor;
    switch (currentState()) {
        case State::Normal:
            c = colors.normalColor;
            break;
        case State::Highlighted:
            c = colors.highlightedColor;
            break;
        case State::Pressed:
            c = colors.pressedColor;
            break;
        case State::Disabled:
            c = colors.disabledColor;
            break;
    }
    // The multiplier scales alpha as well: a disabled alpha of 0.5 with a multiplier of 2 gives 1.
    graphic->SetTint(c * colors.colorMultiplier);
}

void Selectable::OnPointerDown(const PointerEventData& data) {
    // The first pointer owns the press. A second one is ignored until that press ends, and its
    // release doesn't match in OnPointerUp.
    if (_pressPointer >= 0 || !IsInteractable()) return;
    _pressPointer = data.pointerId;
    OnPressBegan();
    UpdateVisual();
}

void Selectable::OnPointerUp(const PointerEventData& data) {
    if (data.pointerId != _pressPointer) return;
    EndPress();
    UpdateVisual();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    _pointerInside = true;
    UpdateVisual();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    _pointerInside = false;
    UpdateVisual();
}

}  // namespace engine
