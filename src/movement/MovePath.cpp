/*
 * Starts a walk along a spline, with an optional turn beside it. OnAfterLoad fills in a spline
 * left empty; ActivateMovement checks that both the mover and the spline exist before it touches
 * the character, then leaves the walk to DoPath.
 */
#include "src/movement/MovePath.h"

#include "engine/anim/SplineContainer.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/serial/Fields.h"
#include "engine/tween/TweenSystem.h"
#include "src/movement/PlayerPositionController.h"

namespace Movement {

void MovePath::Describe(engine::Fields& f) {
    f.Field("movementArgs", &MovePath::movementArgs);
    f.Field("lookAt", &MovePath::lookAt);
    f.Field("spline", &MovePath::spline);
}

engine::SplineContainer* MovePath::path() const { return spline.Get(); }

void MovePath::OnAfterLoad() {
    // The search includes inactive objects, and an authored spline is kept.
    if (!spline) spline = gameObject().GetComponentInChildren<engine::SplineContainer>(true);
}

void MovePath::ActivateMovement() {
    Player::PlayerPositionController* mover = playerPositionController.Get();
    if (mover == nullptr) {
        engine::Debug::LogError("MovePath '" + gameObject().name + "': no player position controller");
        return;
    }
    if (spline.Get() == nullptr) {
        engine::Debug::LogError("MovePath '" + gameObject().name + "': no spline to follow");
        return;
    }
    if (engine::Transform* look = lookAt.Get()) {
        auto& tweens = world().GetSystem<engine::TweenSystem>();
        engine::Transform& character = mover->transform();
        tweens.Kill(character);
        // Not speed based, so rotationSpeed is a duration here: 0.5 means half a second whatever
        // the angle. Nothing waits for the turn; the walk starts alongside it.
        tweens.Rotate(character, look->rotation(), movementArgs.rotationSpeed).SetEase(engine::Ease::Linear);
    }
    mover->DoPath(*spline.Get(), movementArgs);
}

}  // namespace Movement
