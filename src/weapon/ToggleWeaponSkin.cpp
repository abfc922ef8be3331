/*
 * Keeps a button, a stored preference and two state objects in step. Awake hooks the click and
 * shows the stored state; each click flips the preference, announces it and redraws.
 */
#include "src/weapon/ToggleWeaponSkin.h"

#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "engine/serial/Fields.h"
#include "engine/ui/Button.h"
#include "src/core/GameSignals.h"
#include "src/progression/PlayerPrefsHelper.h"

namespace UI {

void ToggleWeaponSkin::Describe(engine::Fields& f) {
    f.Field("onRoot", &ToggleWeaponSkin::onRoot);
    f.Field("offRoot", &ToggleWeaponSkin::offRoot);
}

void ToggleWeaponSkin::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &ToggleWeaponSkin::Init);
}

void ToggleWeaponSkin::Init(Signals::GameSignals& gameSignals) { _gameSignals = &gameSignals; }

void ToggleWeaponSkin::Awake() {
    _button = gameObject().GetComponent<engine::Button>();
    if (engine::Button* button = _button.Get()) button->onClick.Add(this, &ToggleWeaponSkin::OnClick);
    Refresh();
}

void ToggleWeaponSkin::OnDestroy() {
    if (engine::Button* button = _button.Get()) button->onClick.Remove(this, &ToggleWeaponSkin::OnClick);
}

void ToggleWeaponSkin::OnClick() {
    // The preference is written before the signal is raised, so a handler that reads it gets the
    // new value.
    Util::PlayerPrefsHelper::SetShouldUseCustomWeaponSkin(!Util::PlayerPrefsHelper::GetShouldUseCustomWeaponSkin());
    if (_gameSignals != nullptr) _gameSignals->OnShouldUseSkinChanged.Invoke();
    Refresh();
}

// Reads the stored preference instead of a cached flag, so calling it again is harmless; either
// object may be left unset.
void ToggleWeaponSkin::Refresh() {
    const bool on = Util::PlayerPrefsHelper::GetShouldUseCustomWeaponSkin();
    if (engine::GameObject* g = onRoot.Get()) g->SetActive(on);
    if (engine::GameObject* g = offRoot.Get()) g->SetActive(!on);
}

}  // namespace UI
