/*
 * Hands the four target component classes to the given registry, one Add line for each, and keeps
 * no state of its own.
 */
#include "src/target/TargetTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/target/BaseEntity.h"
#include "src/target/DamageableBodyPiece.h"
#include "src/target/Enemy.h"
#include "src/target/ParticleManager.h"

namespace Target {

void RegisterTargetTypes(engine::TypeRegistry& registry) {
    registry.Add<BaseEntity>();
    registry.Add<DamageableBodyPiece>();
    registry.Add<Enemy>();
    registry.Add<ParticleManager>();
}

}  // namespace Target
