#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Quillora {

/// The on/off look of a switch: one object shown while on, another while off.
class ToggleButton : public engine::Component {
public:
    engine::Ref<engine::GameObject> onObject;
    engine::Ref<engine::GameObject> offObject;
    bool isOn = false;

    /// Stores the state and shows the matching object.
    void ToggleState(bool isButtonOn);
};

}  // namespace Quillora
