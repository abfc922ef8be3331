/*
 * Hands a scripted move its player position controller: the container calls Init, which keeps the
 * reference for ActivateMovement.
 */
#include "src/movement/BasePlayerMovementController.h"

#include "engine/di/Container.h"
#include "src/movement/PlayerPositionController.h"

namespace Movement {

// Pure virtual in the class, but derived destructors still call it, so it needs this body to link.
BasePlayerMovementController::~BasePlayerMovementController() = default;

void BasePlayerMovementController::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &BasePlayerMovementController::Init);
}

void BasePlayerMovementController::Init(Player::PlayerPositionController& positionController) {
    playerPositionController = &positionController;
}

}  // namespace Movement
