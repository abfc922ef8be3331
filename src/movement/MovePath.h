#pragma once
#include "engine/core/Ref.h"
#include "src/movement/BasePlayerMovementController.h"
#include "src/movement/MovementArgs.h"

namespace engine {
class SplineContainer;
class Transform;
}  // namespace engine

namespace Movement {

/// Carries the player along a spline: straight to its start first, then by distance to its end.
class MovePath : public BasePlayerMovementController {
public:
    PRIMAL_COMPONENT(MovePath);
    static void Describe(engine::Fields& f);

    MovementArgs movementArgs;
    /// When set, the player turns to this rotation over movementArgs.rotationSpeed seconds as the walk begins.
    engine::Ref<engine::Transform> lookAt;
    /// The path; the first spline on or below this object when left empty.
    engine::Ref<engine::SplineContainer> spline;

    engine::SplineContainer* path() const;

    void OnAfterLoad();
    void ActivateMovement() override;
};

}  // namespace Movement
