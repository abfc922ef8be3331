#pragma once
#include "engine/serial/EnumNames.h"

namespace Target {

/// What part of a target a collider stands for; decides head shots and shield plates.
enum class BodyPiece : int {
    NONE = 0,
    HEAD = 1,
    SHIELD_PIECE = 2,
};
PRIMAL_ENUM_NAMES(BodyPiece, NONE, HEAD, SHIELD_PIECE)

}  // namespace Target
