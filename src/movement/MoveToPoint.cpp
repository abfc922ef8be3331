/*
 * Resolves the destination and passes its position and rotation to the player's DoMove. A missing
 * controller or point is logged and leaves the player where it is.
 */
#include "src/movement/MoveToPoint.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/serial/Fields.h"
#include "src/movement/PlayerPositionController.h"

namespace Movement {

void MoveToPoint::Describe(engine::Fields& f) {
    f.Field("movementArgs", &MoveToPoint::movementArgs);
    f.Field("useSelfAsDestination", &MoveToPoint::useSelfAsDestination);
    f.Field("targetPoint", &MoveToPoint::targetPoint);
}

void MoveToPoint::ActivateMovement() {
    Player::PlayerPositionController* mover = playerPositionController.Get();
    engine::Transform* destination = useSelfAsDestination ? &transform() : targetPoint.Get();
    if (mover == nullptr || destination == nullptr) {
        engine::Debug::LogError("MoveToPoint '" + gameObject().name +
                                (mover == nullptr ? "': no player position controller" : "': no target point"));
        return;
    }
    // DoMove gets values rather than the transform, so a destination that moves afterwards is not
    // followed.
    mover->DoMove(destination->position(), destination->rotation(), movementArgs);
}

}  // namespace Movement
