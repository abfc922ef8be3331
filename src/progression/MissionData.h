#pragma once
#include <cstdint>
#include <vector>

#include "engine/serial/TypeRegistry.h"
#include "src/progression/AutoSaveDataAsset.h"
#include "src/progression/MissionType.h"
#include "src/progression/Missions.h"

namespace Data {

/// The current missions, their kinds history, the last kill target and the collected total.
class MissionData : public AutoSaveData<MissionData> {
public:
    PRIMAL_TYPE_NAME(MissionData);
    static constexpr const char* kSavePath = "Data.MissionData";

    // Persisted, in this order.
    /// The current set.
    Mission::Missions missions;
    /// Mission rewards ever collected.
    std::int32_t totalCompletedMissions = 0;
    /// Between generations: the two non-kill kinds of the current set.
    std::vector<Mission::MissionType> missionsTypes;
    /// The enemy type of the last kill mission; -1 = none.
    std::int32_t KillMissonEntityIndex = -1;

    MissionData() : AutoSaveData(kSavePath) {}

    /// A new, empty set; the other fields stay.
    void Clear() { missions = Mission::Missions{}; }

    static void Describe(engine::Fields& f);
};

}  // namespace Data
