#include "src/core/TimeScaleChecker.h"

#include "engine/core/World.h"
#include "src/core/GameSpeed.h"

namespace Manager {

std::function<bool()> TimeScaleChecker::advertisementVisible;

void TimeScaleChecker::LateUpdate() {
    // Leave the time scale to the advertisement (it froze the game); check on the first frame after it.
    // A kill's slow motion that ends behind it must not set the game running again either.
    const bool adVisible = advertisementVisible && advertisementVisible();
    GameSpeed::HeadshotSlowMoTick(!adVisible);
    const double now = time().realtimeSinceStartup;
    if (now < _nextCheckTime) return;
    if (adVisible) return;
    _nextCheckTime = now + 1.0;
    GameSpeed::CheckTime();
}

}  // namespace Manager
