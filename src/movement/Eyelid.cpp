/*
 * Blinks by queuing two turns at once. The second waits 0.1 s, just as long as the first lasts, so
 * the lid is open again after 0.2 s and rests until the next deadline.
 */
#include "src/movement/Eyelid.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serial/Fields.h"
#include "engine/tween/TweenSystem.h"

namespace Player {

void Eyelid::Describe(engine::Fields& f) { f.Field("localRot", &Eyelid::localRot); }

// The authored rotation counts as open; each blink returns to it exactly, so errors do not add up.
void Eyelid::Awake() { _awakeRot = transform().localRotation(); }

void Eyelid::Update() {
    if (time().time <= _nextLidTime) return;
    _nextLidTime = time().time + kBlinkInterval;
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    tweens.LocalRotate(transform(), engine::EulerToQuat(localRot), kBlinkHalf);
    tweens.LocalRotate(transform(), _awakeRot, kBlinkHalf).SetDelay(kBlinkHalf);
}

}  // namespace Player
