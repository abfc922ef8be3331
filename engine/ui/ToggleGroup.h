#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {

class Fields;

class Toggle;

/// At most one of its toggles is on; with allowSwitchOff false, clicking the one that is on keeps it on.
class ToggleGroup : public Component {
public:
    PRIMAL_COMPONENT(ToggleGroup);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    ToggleGroup() = default;
    /// A copy starts with no members: toggles join the group they are told to.
    ToggleGroup(const ToggleGroup& other) : Component(other), allowSwitchOff(other.allowSwitchOff) {}

    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    /// The first member that is on, or null.
    Toggle* ActiveToggle() const;
    /// Turns every member off (only when switching off is allowed).
    void SetAllTogglesOff();

    void OnDestroy() override;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    bool AnyOtherOn(const Toggle& toggle) const;
    /// The toggle went on: the others go off.
    void NotifyOn(Toggle& toggle);

    std::vector<Toggle*> _toggles;
};

}  // namespace engine
