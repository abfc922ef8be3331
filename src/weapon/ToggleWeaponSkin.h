#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Button;
class Fields;
class GameObject;
}  // namespace engine
namespace Signals {
class GameSignals;
}

namespace UI {

/// The settings switch of the custom weapon skin (a Button on the same object): a click flips the
/// preference and tells the bus; `onRoot`/`offRoot` show the state.
class ToggleWeaponSkin : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(ToggleWeaponSkin);
    static void Describe(engine::Fields& f);

    ToggleWeaponSkin() = default;
    ToggleWeaponSkin(const ToggleWeaponSkin& other)
        : engine::Component(other), engine::di::IInjectable(other), onRoot(other.onRoot), offRoot(other.offRoot) {}

    engine::Ref<engine::GameObject> onRoot;
    engine::Ref<engine::GameObject> offRoot;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Signals::GameSignals& gameSignals);

    void Awake() override;
    void OnDestroy() override;
    void OnClick();
    void Refresh();

private:
    Signals::GameSignals* _gameSignals = nullptr;
    engine::Ref<engine::Button> _button;
};

}  // namespace UI
