/*
 * Routes each change of the on/off value through Set, which consults the group, updates the
 * checkmark and raises the event in that order. Group membership is held in two steps: the toggle
 * remembers its group at all times but is registered there only while active and enabled.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

ToggleGroup* Toggle::group() const {
    return _group.Get();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) old->Unregister(*this);
    _group = group;
    // An inactive toggle only stores the group here; OnEnable registers it later.
    if (group != nullptr && isActiveAndEnabled()) {
        group->Register(*this);
        if (_isOn) group->NotifyOn(*this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = _group.Get()) {
        g->Register(*this);
        // A toggle that joins while on turns the group's other toggles off.
        if (_isOn) g->NotifyOn(*this);
    }
    ShowCheckmark();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = _group.Get()) g->Unregister(*this);
    Selectable::OnDisable();
}

void Toggle::SetIsOn(bool value) {
    Set(value, true, false);
}
void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false, false);
}

void Toggle::Start() {
    ShowCheckmark();
}

void Toggle::Set(bool value, bool notify, bool byGroup) {
    if (value == _isOn) {
        ShowCheckmark();  // the checkmark may have been assigned since
        return;
    }
    ToggleGroup* g = _group.Get();
    // A group that may not be empty keeps its last toggle on.
    if (!value && !byGroup && g != nullptr && !g->allowSwitchOff && isActiveAndEnabled() &&
        !g->AnyOtherOn(*this))
        return;
    // The value is stored before the group is told, so handlers run by the other toggles going off
    // already see this one as on. Its own event comes last.
    _isOn = value;
    ShowCheckmark();
    if (value && g != nullptr && isActiveAndEnabled()) g->NotifyOn(*this);
    if (notify) onValueChanged.Invoke(value);
}

void Toggle::ShowCheckmark() {
    if (Graphic* mark = graphic.Get()) {
        glm::vec4 t = mark->tint();
        // Only alpha changes, so the tint's colour survives.
        t.w = _isOn ? 1.f : 0.f;
        mark->SetTint(t);
    }
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!_isOn);
}

}  // namespace engine
