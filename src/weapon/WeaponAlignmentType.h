#pragma once
#include "engine/serial/EnumNames.h"

namespace Weapon {

/// Which hand holds the weapon; the saved preference "weaponAlignment" stores the value.
enum class WeaponAlignmentType : int {
    RIGHT_HANDED = 0,
    LEFT_HANDED = 1,
};
PRIMAL_ENUM_NAMES(WeaponAlignmentType, RIGHT_HANDED, LEFT_HANDED)

}  // namespace Weapon
