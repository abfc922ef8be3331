#pragma once
#include "engine/core/Ref.h"
#include "src/movement/BasePlayerMovementController.h"
#include "src/movement/MovementArgs.h"

namespace engine {
class Transform;
}

namespace Movement {

/// Carries the player straight to a point and turns it to the point's rotation.
class MoveToPoint : public BasePlayerMovementController {
public:
    PRIMAL_COMPONENT(MoveToPoint);
    static void Describe(engine::Fields& f);

    MovementArgs movementArgs;
    /// The destination is this object itself rather than targetPoint.
    bool useSelfAsDestination = false;
    engine::Ref<engine::Transform> targetPoint;

    void ActivateMovement() override;
};

}  // namespace Movement
