/*
 * Lists the projectile kinds by number and registers their names, which the handler uses when it
 * reports a missing template.
 */
#pragma once
#include "engine/serial/EnumNames.h"

namespace Projectile {

/// Which projectile template a shot spawns. Stored in weapon configs: never renumber.
enum class ProjectileKey : int {
    NONE = 0,
    GUN = 1,
    SHOTGUN = 2,
    RIFLE = 3,
    ROCKET = 4,
    ARROW = 5,
    STICKY_BOMB = 6,
    ENERGY_ORB_1 = 7,
    ENERGY_ORB_2 = 8,
    ENERGY_ORB_3 = 9,
    ENERGY_ORB_4 = 10,
    ORGANIC_PROJECTILE = 11,
    METEOR_PROJECTILE = 12,
    FLAMETHROWER_PROJECTILE = 13,
    SNIPER_PROJECTILE = 14,
};
// The values run from 0 to 14 without gaps and index the handler's tables, so a new kind also
// needs kKeyCount and ValidKey raised.
PRIMAL_ENUM_NAMES(ProjectileKey, NONE, GUN, SHOTGUN, RIFLE, ROCKET, ARROW, STICKY_BOMB, ENERGY_ORB_1, ENERGY_ORB_2,
                  ENERGY_ORB_3, ENERGY_ORB_4, ORGANIC_PROJECTILE, METEOR_PROJECTILE, FLAMETHROWER_PROJECTILE,
                  SNIPER_PROJECTILE)

}  // namespace Projectile
