/*
 * Describes the fields common to every mission kind; a derived kind calls this from its own
 * Describe and then adds its own.
 */
#include "src/progression/BaseMissionData.h"

#include <limits>

namespace Mission {

void BaseMissionData::Describe(engine::Fields& f) {
    // A double holds the largest 32-bit integer, 2147483647, exactly, so the upper bound is not
    // rounded.
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    f.Field("missionType", &BaseMissionData::missionType);
    f.Field("MissionText", &BaseMissionData::MissionText);
    f.Field("TargetCount", &BaseMissionData::TargetCount).Range(0, kMax);
    // The money mission's count passes its target (it is not clipped).
    f.Field("currentCount", &BaseMissionData::currentCount).Range(0, kMax);
    f.Field("StarRewardCount", &BaseMissionData::StarRewardCount).Range(0, kMax);
    f.Field("isCollected", &BaseMissionData::isCollected);
    f.Field("isCompleted", &BaseMissionData::isCompleted);
    f.Field("givenLevel", &BaseMissionData::givenLevel);
}

}  // namespace Mission
