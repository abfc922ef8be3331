#pragma once
#include <array>

#include "src/target/EntityType.h"

namespace Target {

/// Which entity kinds are bosses (boss charms and boss stages ask).
class EntityTypes {
public:
    /// Every boss kind, in the order boss rewards walk it.
    static constexpr std::array<EntityType, 9> BossList = {
        EntityType::Ptero_Boss,        EntityType::Punker_Boss,      EntityType::Raptor_Boss,
        EntityType::Trex_Boss,         EntityType::Parasaurolophus_Boss, EntityType::Tall_Boss,
        EntityType::Punker3_Boss,      EntityType::Spinosaurus_Boss, EntityType::Triceraptops_Boss,
    };

    static bool IsEntityBoss(EntityType entityType);
};

}  // namespace Target
