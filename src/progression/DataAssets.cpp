/*
 * Gets the four data assets and refreshes them from their save files. LoadAuthored must fill every
 * pointer before ReloadAll runs, as that dereferences them unchecked.
 */
#include "src/progression/DataAssets.h"

#include "engine/serial/Assets.h"

namespace Data {
namespace {

template <class T>
std::shared_ptr<T> Authored(const char* path) {
    engine::AssetRef<T> ref = engine::Assets::Get<T>(path);
    if (ref) return ref.shared();
    return std::make_shared<T>();
}

}  // namespace

DataAssets DataAssets::LoadAuthored() {
    DataAssets assets;
    assets.gameData = Authored<GameData>(kGameDataAsset);
    assets.charmUnlockData = Authored<CharmUnlockData>(kCharmUnlockDataAsset);
    assets.rewardedItemData = Authored<RewardedItemData>(kRewardedItemDataAsset);
    assets.missionData = Authored<MissionData>(kMissionDataAsset);
    return assets;
}

void DataAssets::ReloadAll() {
    gameData->Load();
    // After a broken file was set aside, this writes a new one from the authored values.
    gameData->Save();
    charmUnlockData->Load();
    missionData->Load();
    rewardedItemData->Load();
}

}  // namespace Data
