#pragma once
#include <cstdint>

#include "engine/serial/TypeRegistry.h"
#include "src/progression/AutoSaveDataAsset.h"

namespace Data {

/// Stocks of the two rewarded power-ups.
class RewardedItemData : public AutoSaveData<RewardedItemData> {
public:
    PRIMAL_TYPE_NAME(RewardedItemData);
    static constexpr const char* kSavePath = "Data.RewardedItemData";

    // Persisted, in this order.
    /// Flash bombs in stock.
    std::int32_t rewardedStunCount = 0;
    /// Meteor showers in stock.
    std::int32_t rewardedMeteorCount = 0;

    RewardedItemData() : AutoSaveData(kSavePath) {}

    static void Describe(engine::Fields& f);
};

}  // namespace Data
