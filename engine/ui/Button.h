#pragma once
#include "engine/core/Event.h"
#include "engine/serial/TypeNames.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Fields;

/// A clickable control. onClick fires when a press and its release both land on the button while it is
/// interactable. For press-and-hold controls it also reports onDown when pressed, onHold every frame
/// while held (wherever the finger wanders), and onRelease when the press ends: released, canceled, or
/// cut short because the button was disabled, deactivated or made non-interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    PRIMAL_COMPONENT(Button);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    Event<> onClick;
    Event<> onDown;
    Event<> onHold;
    Event<> onRelease;

    /// A press is running (between onDown and onRelease).
    bool isPressing() const { return isPointerDown(); }

    void Update() override;
    void OnPointerClick(const PointerEventData& data) override;

protected:
    void OnPressBegan() override { onDown.Invoke(); }
    void OnPressEnded() override { onRelease.Invoke(); }
};

}  // namespace engine
