#pragma once
#include <memory>

#include "src/progression/CharmUnlockData.h"
#include "src/progression/GameData.h"
#include "src/progression/MissionData.h"
#include "src/progression/RewardedItemData.h"

namespace Data {

/// The four data assets of the run: the same objects for every level scene.
struct DataAssets {
    // Where their authored values live under content/config.
    static constexpr const char* kGameDataAsset = "data/GameData";
    static constexpr const char* kCharmUnlockDataAsset = "data/CharmUnlockData";
    static constexpr const char* kRewardedItemDataAsset = "data/RewardedItemData";
    static constexpr const char* kMissionDataAsset = "data/MissionData";

    std::shared_ptr<GameData> gameData;
    std::shared_ptr<CharmUnlockData> charmUnlockData;
    std::shared_ptr<RewardedItemData> rewardedItemData;
    std::shared_ptr<MissionData> missionData;

    /// The shared config assets with their authored values. An asset whose config file is missing or
    /// broken (reported by the asset loader) is made from its type's defaults, so the game still runs.
    static DataAssets LoadAuthored();

    /// What every level-scene load does: GameData is loaded and saved back at once (the first run
    /// creates its file); then CharmUnlockData, MissionData and RewardedItemData are loaded.
    void ReloadAll();
};

}  // namespace Data
