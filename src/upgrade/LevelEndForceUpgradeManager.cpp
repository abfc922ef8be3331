#include "src/upgrade/LevelEndForceUpgradeManager.h"

namespace Manager {

void LevelEndForceUpgradeManager::StartForceUpgradeRoutine(std::function<void()> onCompleted) {
    ++_runs;
    // No upgrade panel to open, so nothing is affordable through it: the routine ends here.
    if (onCompleted) onCompleted();
}

}  // namespace Manager
