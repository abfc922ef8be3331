/*
 * Stores a switch's state and activates one of two optional objects to match it.
 */
#include "src/sdk/ui/ToggleButton.h"

namespace Quillora {

void ToggleButton::ToggleState(bool isButtonOn) {
    isOn = isButtonOn;
    if (engine::GameObject* on = onObject.Get()) on->SetActive(isButtonOn);
    if (engine::GameObject* off = offObject.Get()) off->SetActive(!isButtonOn);
}

}  // namespace Quillora
