#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/serial/TypeNames.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class Fields;
}

namespace UI {

/// A press-and-hold control (upgrade slots, the evolve slot, the money exchange): OnDown when pressed,
/// OnPressing every frame while held, OnRelease when the press ends (also when the control goes away).
class HoldButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    PRIMAL_COMPONENT(HoldButton);
    static void Describe(engine::Fields&) {}

    HoldButton() = default;
    HoldButton(const HoldButton& other) : engine::Component(other) {}

    engine::Event<> OnPressing;
    engine::Event<> OnRelease;
    engine::Event<> OnDown;

    bool isPressing() const { return _isPressing; }

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void Update() override;
    void OnDisable() override;

private:
    bool _isPressing = false;
};

}  // namespace UI
