#pragma once
#include "src/level/BaseStage.h"

namespace Level {

/// The combat stage: its enemies walk towards the player until all are dead. Its fight comes with the
/// stage kinds; the game flow already tells it apart (a level that opens with one shows the tap-to-play
/// hint).
class BasicStageRoot : public BaseStage {
public:
    PRIMAL_COMPONENT(BasicStageRoot);
    static void Describe(engine::Fields&) {}
};

}  // namespace Level
