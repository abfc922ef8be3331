#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Fields;

class Graphic;
class ToggleGroup;

/// An on/off control: a click flips it. The checkmark graphic is shown while on (through its tint's
/// alpha). In a ToggleGroup turning one on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    PRIMAL_COMPONENT(Toggle);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    /// Raised with the new value whenever it changes (not by SetIsOnWithoutNotify).
    Event<bool> onValueChanged;
    /// The checkmark.
    Ref<Graphic> graphic;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    ToggleGroup* group() const;
    /// Null leaves the group.
    void SetGroup(ToggleGroup* group);

    void OnEnable() override;
    /// Shows the checkmark assigned after creation.
    void Start() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& data) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify, bool byGroup);
    void ShowCheckmark();

    bool _isOn = false;
    Ref<ToggleGroup> _group;
};

}  // namespace engine
