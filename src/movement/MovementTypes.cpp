/*
 * Describes the fields of MovementArgs and registers the movement types, including those of the
 * Player namespace.
 */
#include "src/movement/MovementTypes.h"

#include "engine/serial/Fields.h"
#include "engine/serial/TypeRegistry.h"
#include "src/movement/Eyelid.h"
#include "src/movement/LookAtCamera.h"
#include "src/movement/MovePath.h"
#include "src/movement/MoveToPoint.h"
#include "src/movement/MovementArgs.h"
#include "src/movement/PlayerCameraController.h"
#include "src/movement/PlayerPositionController.h"

namespace Movement {

void MovementArgs::Describe(engine::Fields& f) {
    f.Field("speed", &MovementArgs::speed);
    f.Field("rotationSpeed", &MovementArgs::rotationSpeed);
    f.Field("syncRotation", &MovementArgs::syncRotation);
}

void RegisterMovementTypes(engine::TypeRegistry& registry) {
    registry.Add<MovementArgs>();
    // This class has a pure virtual destructor, so no object of exactly this type can exist;
    // MovePath and MoveToPoint are the concrete moves.
    registry.Add<BasePlayerMovementController>();
    registry.Add<MovePath>();
    registry.Add<MoveToPoint>();
    registry.Add<Player::PlayerPositionController>();
    registry.Add<Player::PlayerCameraController>();
    registry.Add<Player::LookAtCamera>();
    registry.Add<Player::Eyelid>();
}

}  // namespace Movement
