#pragma once
#include "src/progression/BaseMissionData.h"

namespace Mission {

/// Land a number of head shots.
class HeadShotMission final : public BaseMissionData {
public:
    HeadShotMission() : BaseMissionData(MissionType::HEADSHOT_MISSION) {}

    static void Describe(engine::Fields& f) { BaseMissionData::Describe(f); }
};

}  // namespace Mission
