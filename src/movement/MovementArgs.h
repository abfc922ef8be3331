#pragma once
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Movement {

/// How one scripted move of the player runs.
struct MovementArgs {
    PRIMAL_TYPE_NAME(MovementArgs);
    /// Units per second along the way; for a point move without syncRotation also the turn in degrees per second.
    float speed = 5;
    /// Seconds of the turn towards a path's look-at rotation (paths only).
    float rotationSpeed = 0.5f;
    /// Point moves: the turn takes exactly as long as the move.
    bool syncRotation = false;

    static void Describe(engine::Fields& f);
};

}  // namespace Movement
