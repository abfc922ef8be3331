/*
 * Extends the common mission data with the enemy type that counts, and describes it for saving.
 */
#pragma once
#include "src/progression/BaseMissionData.h"
#include "src/target/EntityType.h"

namespace Mission {

/// Defeat a number of enemies of one type.
class KillMission final : public BaseMissionData {
public:
    KillMission() : BaseMissionData(MissionType::KILL_MISSION) {}
    Target::EntityType targetEntityToKill = Target::EntityType::Raptor;

    void SetType(Target::EntityType enemyType) { targetEntityToKill = enemyType; }

    static void Describe(engine::Fields& f) {
        // The base fields have to be described here too, or they would be missing from this type's
        // description.
        BaseMissionData::Describe(f);
        f.Field("targetEntityToKill", &KillMission::targetEntityToKill);
    }
};

}  // namespace Mission
