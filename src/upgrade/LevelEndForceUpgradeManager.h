#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Manager {

/// The forced upgrade at the end of a won level: the upgrade panel opens by itself while some weapon part
/// is affordable. The upgrade panel and the upgrade prices are not built, so nothing can be offered: the
/// routine completes at once and says so in `lastRunOfferedUpgrade`.
class LevelEndForceUpgradeManager : public engine::Component {
public:
    PRIMAL_COMPONENT(LevelEndForceUpgradeManager);
    static void Describe(engine::Fields&) {}

    LevelEndForceUpgradeManager() = default;
    LevelEndForceUpgradeManager(const LevelEndForceUpgradeManager& other) : engine::Component(other) {}

    void StartForceUpgradeRoutine(std::function<void()> onCompleted);

    /// Routines run so far, and whether the last one showed the panel (never, for now).
    int runs() const { return _runs; }
    bool lastRunOfferedUpgrade() const { return false; }

private:
    int _runs = 0;
};

}  // namespace Manager
