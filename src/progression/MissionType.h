#pragma once
#include "engine/serial/EnumNames.h"

namespace Mission {

/// The kind of a mission; also picks the record kind of a saved mission.
enum class MissionType : int {
    KILL_MISSION = 0,
    SPENDMONEY_MISSION = 1,
    MONEYCHEST_MISSION = 2,
    HEADSHOT_MISSION = 3,
    BARREL_MISSION = 4,
    COMBO_MISSION = 5,
};
PRIMAL_ENUM_NAMES(MissionType, KILL_MISSION, SPENDMONEY_MISSION, MONEYCHEST_MISSION, HEADSHOT_MISSION,
                  BARREL_MISSION, COMBO_MISSION)

}  // namespace Mission
