/*
 * Adds the level's components, stage kinds and scene event types to the registry passed in, so
 * that content can refer to them.
 */
#include "src/level/LevelTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/level/BalloonStageRoot.h"
#include "src/level/BaseStage.h"
#include "src/level/BasicStageRoot.h"
#include "src/level/BossRewardStage.h"
#include "src/level/Door.h"
#include "src/level/EnemyMover.h"
#include "src/level/EvolveStage.h"
#include "src/level/LevelRoot.h"
#include "src/level/SceneEvent.h"

namespace Level {

void RegisterLevelTypes(engine::TypeRegistry& registry) {
    registry.Add<SceneCall>();
    registry.Add<SceneEvent>();
    registry.Add<BaseStage>();
    registry.Add<BasicStageRoot>();
    registry.Add<BossRewardStage>();
    // Has an entry of its own although it derives from BaseStage, which is added above.
    registry.Add<EvolveStage>();
    registry.Add<BalloonStageRoot>();
    registry.Add<EnemyMover>();
    registry.Add<Door>();
    registry.Add<LevelRoot>();
}

}  // namespace Level
