/*
 * Describes the per-level contents for loading and finds the holder for a level index, wrapping
 * around the list.
 */
#include "src/progression/LevelContent.h"

#include <limits>

namespace Config {

void LevelContent::LevelContentHolder::Describe(engine::Fields& f) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    f.Field("entities", &LevelContentHolder::entities);
    f.Field("totalCollectableMoney", &LevelContentHolder::totalCollectableMoney).Range(0, kMax);
    f.Field("explosiveBarrelCount", &LevelContentHolder::explosiveBarrelCount).Range(0, kMax);
}

void LevelContent::Describe(engine::Fields& f) {
    f.Field("levelContent", &LevelContent::levelContent);
    f.Field("_levelConfig", &LevelContent::_levelConfig);
}

const LevelContent::LevelContentHolder* LevelContent::GetLevelContent(int levelIndex) const {
    // Also keeps the modulo below from dividing by zero.
    if (levelContent.empty()) return nullptr;
    const int n = static_cast<int>(levelContent.size());
    // The remainder takes the sign of the index, hence the second step: with 5 holders, -1 gives
    // (-1 + 5) % 5 = 4, and 7 gives 2.
    const int i = ((levelIndex % n) + n) % n;
    return &levelContent[static_cast<std::size_t>(i)];
}

}  // namespace Config
