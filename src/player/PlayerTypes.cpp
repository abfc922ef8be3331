/*
 * Adds one component type, PlayerHealthController, to the registry the caller passes in.
 */
#include "src/player/PlayerTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/player/PlayerHealthController.h"

namespace Player {

void RegisterPlayerTypes(engine::TypeRegistry& registry) { registry.Add<PlayerHealthController>(); }

}  // namespace Player
