#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}
namespace Player {
class PlayerPositionController;
}

namespace Movement {

/// One move of a stage's starting sequence. The stage activates the moves in order and waits while the
/// player is moving after each.
class BasePlayerMovementController : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(BasePlayerMovementController);
    static void Describe(engine::Fields&) {}
    ~BasePlayerMovementController() override = 0;

    engine::Ref<Player::PlayerPositionController> playerPositionController;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Player::PlayerPositionController& positionController);

    /// Starts the move; the base has none.
    virtual void ActivateMovement() {}
};

}  // namespace Movement
