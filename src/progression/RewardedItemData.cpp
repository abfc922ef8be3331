/*
 * Maps the two power-up stocks to saved fields, both bounded from 0 to the largest 32-bit integer.
 */
#include "src/progression/RewardedItemData.h"

#include <limits>

namespace Data {

void RewardedItemData::Describe(engine::Fields& f) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    f.Field("rewardedStunCount", &RewardedItemData::rewardedStunCount).Range(0, kMax);
    f.Field("rewardedMeteorCount", &RewardedItemData::rewardedMeteorCount).Range(0, kMax);
}

}  // namespace Data
