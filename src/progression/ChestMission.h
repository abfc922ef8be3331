#pragma once
#include "src/progression/BaseMissionData.h"
#include "src/target/EntityType.h"

namespace Mission {

/// Break a number of money chests.
class ChestMission final : public BaseMissionData {
public:
    ChestMission() : BaseMissionData(MissionType::MONEYCHEST_MISSION) {}
    /// Always ChestBox.
    Target::EntityType TargetType = Target::EntityType::ChestBox;

    static void Describe(engine::Fields& f) {
        BaseMissionData::Describe(f);
        f.Field("TargetType", &ChestMission::TargetType);
    }
};

}  // namespace Mission
