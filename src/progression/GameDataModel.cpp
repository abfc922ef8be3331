/*
 * Turns the stored weapon position and level counter into template and scene indices, reading the
 * live game state on each call.
 */
#include "src/progression/GameDataModel.h"

#include <algorithm>

namespace Data {

int GameDataModel::currentWeapon() const {
    return _weaponOrderConfig.GetAbMappedWeaponIndex(_gameData.currentWeapon);
}

int GameDataModel::GetMappedLevelIndex(int defaultLevelIndex) const {
    // Counter 16 with weapon index 3 gives 16 % 7 + 3 * 7 = 23, the third scene of that weapon's
    // block.
    return defaultLevelIndex % kLevelsPerWeapon + currentWeapon() * kLevelsPerWeapon;
}

int GameDataModel::GetPrevWeaponIndex() const {
    const int previous =
        _gameData.currentWeapon == 0 ? GameData::weaponDataCount - 1 : _gameData.currentWeapon - 1;
    return _weaponOrderConfig.GetAbMappedWeaponIndex(previous);
}

int GameDataModel::GetMappedWeaponIndex(int defaultIndex) const {
    return _weaponOrderConfig.GetAbMappedWeaponIndex(std::clamp(defaultIndex, 0, GameData::weaponDataCount));
}

}  // namespace Data
