/*
 * Adds the level scope, the game loader and the game manager to the given type registry.
 */
#include "src/core/FlowTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/core/GameLoader.h"
#include "src/core/GameManager.h"
#include "src/core/LevelLifetimeScope.h"

namespace Manager {

void RegisterFlowTypes(engine::TypeRegistry& r) {
    r.Add<LevelLifetimeScope>();
    r.Add<GameLoader>();
    r.Add<GameManager>();
}

}  // namespace Manager
