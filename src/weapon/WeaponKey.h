/*
 * Fixes one integer for each weapon and lists the same names for the enum name table, so a new
 * weapon needs an entry in both and existing numbers must not move.
 */
#pragma once
#include "engine/serial/EnumNames.h"

namespace Weapon {

/// A weapon's identity in configuration and saved data.
enum class WeaponKey : int {
    NONE = 0,
    DESERT_EAGLE = 1,
    SHOTGUN = 2,
    ASSAULT_RIFLE = 3,
    BOW = 4,
    STICKY_BOMB_LAUNCHER = 5,
    CHARGE_GUN = 6,
    ORGANIC_GUN = 7,
    METEOR_GUN = 8,
    UZI_GUN = 9,
    AWP_GUN = 10,
    DOUBLE_SHOTGUN = 11,
};
PRIMAL_ENUM_NAMES(WeaponKey, NONE, DESERT_EAGLE, SHOTGUN, ASSAULT_RIFLE, BOW, STICKY_BOMB_LAUNCHER,
                  CHARGE_GUN, ORGANIC_GUN, METEOR_GUN, UZI_GUN, AWP_GUN, DOUBLE_SHOTGUN)

}  // namespace Weapon
