/*
 * Adds the charm manager and the boss charm claim panel to the type registry it is given.
 */
#include "src/charm/CharmTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/charm/BossCharmClaimPanel.h"
#include "src/charm/CharmManager.h"

namespace Manager {

void RegisterCharmTypes(engine::TypeRegistry& registry) {
    registry.Add<CharmManager>();
    registry.Add<UI::BossCharmClaimPanel>();
}

}  // namespace Manager
