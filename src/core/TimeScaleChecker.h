#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Manager {

/// Ends the head-shot slow motion on time and re-applies the right time scale once a second, because
/// the advertisement layer sets the time scale on its own while an advertisement shows.
class TimeScaleChecker : public engine::Component {
public:
    PRIMAL_COMPONENT(TimeScaleChecker);
    static void Describe(engine::Fields&) {}

    /// Whether an interstitial or rewarded advertisement is on screen (set by the ad gateway).
    static std::function<bool()> advertisementVisible;

    void LateUpdate() override;

private:
    double _nextCheckTime = 0;
};

}  // namespace Manager
