#pragma once
#include "engine/serial/EnumNames.h"

namespace Weapon {

/// A weapon's part slot. The values double as indices into the saved part-level array, so the order
/// is fixed.
enum class WeaponPartType : int {
    NONE = 0,
    MUZZLE = 1,
    SCOPE = 2,
    MAGAZINE = 3,
    LAUNCHER = 4,
};
PRIMAL_ENUM_NAMES(WeaponPartType, NONE, MUZZLE, SCOPE, MAGAZINE, LAUNCHER)

}  // namespace Weapon
