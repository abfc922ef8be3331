/*
 * Keeps a list of registered toggles and enforces that switching one on switches the others off.
 * Toggles add and remove themselves and call NotifyOn after going on; the group answers through
 * their Set method.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

bool ToggleGroup::AnyTogglesOn() const {
    return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : _toggles)
        if (t->isOn()) return t;
    return nullptr;
}

bool ToggleGroup::AnyOtherOn(const Toggle& toggle) const {
    for (Toggle* t : _toggles)
        if (t != &toggle && t->isOn()) return true;
    return false;
}

void ToggleGroup::SetAllTogglesOff() {
    if (!allowSwitchOff) return;
    for (std::size_t i = 0; i < _toggles.size(); ++i) _toggles[i]->SetIsOn(false);
}

void ToggleGroup::OnDestroy() {
    // The toggles' references are dropped along with the list, so none keeps pointing to the
    // destroyed group.
    for (Toggle* t : _toggles) t->_group = nullptr;
    _toggles.clear();
}

void ToggleGroup::Register(Toggle& toggle) {
    // Registering twice is harmless, as a toggle is listed once.
    if (std::find(_toggles.begin(), _toggles.end(), &toggle) == _toggles.end()) _toggles.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase(_toggles, &toggle);
}

void ToggleGroup::NotifyOn(Toggle& toggle) {
    // Index loop: a handler of onValueChanged may change the group.
    for (std::size_t i = 0; i < _toggles.size(); ++i) {
        Toggle* other = _toggles[i];
        // The last argument skips the rule that keeps the last toggle on. The others raise their
        // events even if the new one was set without notification.
        if (other != &toggle && other->isOn()) other->Set(false, true, true);
    }
}

}  // namespace engine
