/*
 * Makes the ChestBox component known to the given type registry.
 */
#include "src/loot/LootTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/loot/ChestBox.h"

namespace Target {

void RegisterLootTypes(engine::TypeRegistry& registry) { registry.Add<ChestBox>(); }

}  // namespace Target
