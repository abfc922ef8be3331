#include "src/balloon/BalloonMechanic.h"

#include "engine/core/Debug.h"
#include "engine/serial/Fields.h"
#include "engine/serial/TypeRegistry.h"

namespace Manager {

void BalloonMechanic::Describe(engine::Fields& f) { f.Field("balloons", &BalloonMechanic::balloons); }

void BalloonMechanic::StartMechanic(int) {
    if (_hasMechanicStarted) return;
    _hasMechanicStarted = true;
    if (balloons.empty()) {
        OnMechanicComplete.Invoke();
        return;
    }
    // Balloons cannot be released or shot yet; the round would never end, so it ends now, none destroyed.
    engine::Debug::LogError("BalloonMechanic: balloons cannot be released yet; the round ends with none destroyed");
    OnMechanicComplete.Invoke();
}

}  // namespace Manager
