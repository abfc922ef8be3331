#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "engine/serial/TypeRegistry.h"
#include "src/progression/AutoSaveDataAsset.h"
#include "src/progression/DateTime.h"

namespace Data {

/// Unlocked and equipped charms and the daily-charm clock. Unlocking and equipping save at once.
class CharmUnlockData : public AutoSaveData<CharmUnlockData> {
public:
    PRIMAL_TYPE_NAME(CharmUnlockData);
    static constexpr const char* kSavePath = "Data.CharmUnlockData";

    // Persisted, in this order.
    /// Indices of unlocked charms, in unlock order.
    std::vector<std::int32_t> unlockedCharmIndex;
    /// Equipped charm; -1 = none.
    std::int32_t currentUsedCharmIndex = -1;
    /// When the last daily charm was granted.
    DateTime lastDailyCharmUnlockDate{};

    CharmUnlockData() : AutoSaveData(kSavePath) {}

    bool IsCharmUnlocked(std::int32_t index) const;
    /// Appends (no duplicate check) and saves.
    void AddUnlockedCharmIndex(std::int32_t index);
    std::int32_t GetCurrentUsedCharmIndex() const { return currentUsedCharmIndex; }
    /// Stores and saves.
    void SetCurrentUsedCharmIndex(std::int32_t index);

    // Charms unlocked in this run and not looked at yet (the badge); never saved.
    bool IsCharmNewlyUnlocked(std::int32_t index) const { return _newUnlockedCharms.contains(index); }
    void AddNewlyUnlockedCharm(std::int32_t index) { _newUnlockedCharms.insert(index); }
    void ClearNewlyUnlockedCharm(std::int32_t index) { _newUnlockedCharms.erase(index); }
    void ClearAllNewlyUnlockedCharm() { _newUnlockedCharms.clear(); }

    static void Describe(engine::Fields& f);

private:
    std::set<std::int32_t> _newUnlockedCharms;
};

}  // namespace Data
