/*
 * Adds the progression module's data, configuration and manager types to the type registry it is
 * given. It keeps no state of its own, and a new type of this module that has to be found through
 * the registry needs its own line here.
 */
#include "src/progression/RegisterProgressionTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/progression/CharmUnlockData.h"
#include "src/progression/GameData.h"
#include "src/progression/LevelConfig.h"
#include "src/progression/LevelContent.h"
#include "src/progression/LevelManager.h"
#include "src/progression/MissionData.h"
#include "src/progression/RewardedItemData.h"
#include "src/progression/WeaponOrderConfig.h"

namespace Progression {

void RegisterProgressionTypes(engine::TypeRegistry& registry) {
    registry.Add<Data::GameData>();
    registry.Add<Data::CharmUnlockData>();
    registry.Add<Data::RewardedItemData>();
    registry.Add<Data::MissionData>();
    registry.Add<Config::LevelConfig>();
    registry.Add<Config::LevelContent>();
    registry.Add<Config::WeaponOrderConfig>();
    registry.Add<Manager::LevelManager>();
}

}  // namespace Progression
