#pragma once
#include <cstdint>
#include <string>

#include "engine/serial/Fields.h"
#include "src/progression/MissionType.h"

namespace Mission {

/// One mission of the current set. The kinds add their own target fields (KillMission, ...); a
/// saved mission is read back as the kind its missionType names.
class BaseMissionData {
public:
    BaseMissionData() = default;
    virtual ~BaseMissionData() = default;

    MissionType missionType = MissionType::KILL_MISSION;
    /// The line shown in the mission panel.
    std::string MissionText;
    std::int32_t TargetCount = 0;
    std::int32_t currentCount = 0;
    std::int32_t StarRewardCount = 3;
    bool isCollected = false;
    bool isCompleted = false;
    /// Level code at generation (recorded, not read).
    std::string givenLevel;

    void SetTargetCount(std::int32_t count) { TargetCount = count; }

    static void Describe(engine::Fields& f);

protected:
    explicit BaseMissionData(MissionType type) : missionType(type) {}
    BaseMissionData(const BaseMissionData&) = default;
    BaseMissionData& operator=(const BaseMissionData&) = default;
};

}  // namespace Mission
