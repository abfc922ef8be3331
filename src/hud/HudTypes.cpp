/*
 * Adds HudReadout, the only component registered here, to the given registry.
 */
#include "src/hud/HudTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/hud/HudReadout.h"

namespace UI {

void RegisterHudTypes(engine::TypeRegistry& registry) { registry.Add<HudReadout>(); }

}  // namespace UI
