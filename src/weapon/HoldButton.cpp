#include "src/weapon/HoldButton.h"

namespace UI {

void HoldButton::OnPointerDown(const engine::PointerEventData&) {
    if (_isPressing) return;
    _isPressing = true;
    OnDown.Invoke();
}

void HoldButton::OnPointerUp(const engine::PointerEventData&) {
    if (!_isPressing) return;
    _isPressing = false;
    OnRelease.Invoke();
}

void HoldButton::Update() {
    if (_isPressing) OnPressing.Invoke();
}

// A control hidden mid-press would otherwise hold for ever.
void HoldButton::OnDisable() {
    if (!_isPressing) return;
    _isPressing = false;
    OnRelease.Invoke();
}

}  // namespace UI
