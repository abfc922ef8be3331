/*
 * Mission data for barrels: the constructor fixes the mission type, and Describe adds the target
 * to the fields every mission shares.
 */
#pragma once
#include "src/progression/BaseMissionData.h"
#include "src/target/EntityType.h"

namespace Mission {

/// Explode a number of barrels.
class BarrelMission final : public BaseMissionData {
public:
    BarrelMission() : BaseMissionData(MissionType::BARREL_MISSION) {}
    /// Always Barrel.
    Target::EntityType TargetType = Target::EntityType::Barrel;

    static void Describe(engine::Fields& f) {
        // The shared fields come first, so TargetType follows them in description order.
        BaseMissionData::Describe(f);
        f.Field("TargetType", &BarrelMission::TargetType);
    }
};

}  // namespace Mission
