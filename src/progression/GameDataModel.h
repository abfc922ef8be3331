#pragma once
#include <array>
#include <cstdint>

#include "src/progression/GameData.h"
#include "src/progression/WeaponOrderConfig.h"

namespace Data {

/// Read-only view of the saved state that turns the stored level counter and weapon position into
/// the indices of scenes and weapons: each weapon owns a block of seven consecutive level scenes.
class GameDataModel {
public:
    static constexpr int kLevelsPerWeapon = 7;

    GameDataModel(Config::WeaponOrderConfig& weaponOrderConfig, GameData& gameData)
        : _weaponOrderConfig(weaponOrderConfig), _gameData(gameData) {}

    /// The current weapon's template index (through the A/B weapon order).
    int currentWeapon() const;
    int nonMappedWeaponIndex() const { return _gameData.currentWeapon; }
    const std::array<std::int32_t, 5>& activatedWeaponParts() const { return _gameData.activatedWeaponParts; }
    /// The index of the level scene to play: counter mod 7 + 7 x current weapon.
    int currentLevel() const { return GetMappedLevelIndex(_gameData.currentLevel); }
    int nonMappedCurrentLevel() const { return _gameData.currentLevel; }
    int GetMappedLevelIndex(int defaultLevelIndex) const;
    /// The template index of the weapon before the current one (position 0 is preceded by 10).
    int GetPrevWeaponIndex() const;
    /// The template index of a weapon position, clamped to 0..11 first.
    int GetMappedWeaponIndex(int defaultIndex) const;
    int currency() const { return _gameData.currency; }

private:
    Config::WeaponOrderConfig& _weaponOrderConfig;
    GameData& _gameData;
};

}  // namespace Data
