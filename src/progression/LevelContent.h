#pragma once
#include <cstdint>
#include <vector>

#include "engine/serial/AssetRef.h"
#include "engine/serial/TypeRegistry.h"
#include "src/progression/LevelConfig.h"
#include "src/target/EntityType.h"

namespace Config {

/// What each level contains, for the mission generator: one holder per level index.
class LevelContent {
public:
    PRIMAL_TYPE_NAME(LevelContent);

    struct LevelContentHolder {
        /// The targets the level spawns, one entry per spawned object.
        std::vector<Target::EntityType> entities;
        std::int32_t totalCollectableMoney = 0;
        std::int32_t explosiveBarrelCount = 0;

        static void Describe(engine::Fields& f);
    };

    std::vector<LevelContentHolder> levelContent;
    engine::AssetRef<LevelConfig> _levelConfig;

    /// The holder of a level index: index modulo the list's length (from the end for a negative
    /// index); null when the list is empty.
    const LevelContentHolder* GetLevelContent(int levelIndex) const;

    static void Describe(engine::Fields& f);
};

}  // namespace Config
