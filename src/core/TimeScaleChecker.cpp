#include "src/core/TimeScaleChecker.h"

#include "engine/core/World.h"
#include "src/core/GameSpeed.h"

namespace Manager {

std::function<bool()> TimeScaleChecker::advertisementVisible;

void TimeScaleChecker::LateUpdate() {
    GameSpeed::HeadshotSlowMoTick();
    const double now = time().realtimeSinceStartup;
    if (now < _nextCheckTime) return;
    // Leave the time scale to the advertisement; check on the first frame after it.
    if (advertisementVisible && advertisementVisible()) return;
    _nextCheckTime = now + 1.0;
    GameSpeed::CheckTime();
}

}  // namespace Manager
