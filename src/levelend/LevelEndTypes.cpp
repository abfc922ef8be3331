/*
 * Adds the success and fail panels to the given registry for use by content.
 */
#include "src/levelend/LevelEndTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/levelend/FailPanel.h"
#include "src/levelend/SuccessPanel.h"

namespace UI {

void RegisterLevelEndTypes(engine::TypeRegistry& registry) {
    registry.Add<SuccessPanel>();
    registry.Add<FailPanel>();
}

}  // namespace UI
