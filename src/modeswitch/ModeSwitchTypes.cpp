/*
 * Adds ModeSwitchButton, the one component registered here, to the given type registry.
 */
#include "src/modeswitch/ModeSwitchTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/modeswitch/ModeSwitchButton.h"

namespace UI {

void RegisterModeSwitchTypes(engine::TypeRegistry& registry) { registry.Add<ModeSwitchButton>(); }

}  // namespace UI
