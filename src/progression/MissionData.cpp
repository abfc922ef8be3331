/*
 * Describes the saved mission state and limits its numbers.
 */
#include "src/progression/MissionData.h"

#include <limits>

#include "src/target/EntityType.h"

namespace Data {

void MissionData::Describe(engine::Fields& f) {
    f.Field("missions", &MissionData::missions);
    f.Field("totalCompletedMissions", &MissionData::totalCompletedMissions)
        .Range(0, std::numeric_limits<std::int32_t>::max());
    f.Field("missionsTypes", &MissionData::missionsTypes);
    // Egg is the highest value accepted, so an enemy type numbered above it needs this limit
    // raised.
    f.Field("KillMissonEntityIndex", &MissionData::KillMissonEntityIndex)
        .Range(-1, static_cast<int>(Target::EntityType::Egg));
}

}  // namespace Data
