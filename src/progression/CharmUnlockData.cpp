/*
 * Describes the persisted charm fields and changes them. Both setters update memory first and then
 * write the whole file; a failed save is only logged, so the new value stays in use for this run.
 */
#include "src/progression/CharmUnlockData.h"

#include <algorithm>
#include <limits>

namespace Data {

void CharmUnlockData::Describe(engine::Fields& f) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    f.Field("unlockedCharmIndex", &CharmUnlockData::unlockedCharmIndex).Range(0, kMax);
    // The lower bound is -1 because that value means no charm is equipped.
    f.Field("currentUsedCharmIndex", &CharmUnlockData::currentUsedCharmIndex).Range(-1, kMax);
    f.Field("lastDailyCharmUnlockDate", &CharmUnlockData::lastDailyCharmUnlockDate);
}

bool CharmUnlockData::IsCharmUnlocked(std::int32_t index) const {
    return std::find(unlockedCharmIndex.begin(), unlockedCharmIndex.end(), index) != unlockedCharmIndex.end();
}

void CharmUnlockData::AddUnlockedCharmIndex(std::int32_t index) {
    unlockedCharmIndex.push_back(index);
    Save();
}

void CharmUnlockData::SetCurrentUsedCharmIndex(std::int32_t index) {
    currentUsedCharmIndex = index;
    Save();
}

}  // namespace Data
