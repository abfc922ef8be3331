#pragma once
#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Manager {

/// The charm rules of the level scene. The charm catalogue is not built, so no charm exists: in
/// particular no boss-reward charm is waiting to be handed out.
class CharmManager : public engine::Component {
public:
    PRIMAL_COMPONENT(CharmManager);
    static void Describe(engine::Fields&) {}

    CharmManager() = default;
    CharmManager(const CharmManager& other) : engine::Component(other) {}

    /// A boss-reward charm exists that may be unlocked now. False while there is no catalogue.
    bool HasNextBossReward() const { return false; }
};

}  // namespace Manager
