/*
 * Holds the process-wide function pointers for an enemy's body and their defaults. The defaults
 * are real functions rather than null, so a caller can go through a pointer before anything has
 * been set.
 */
#include "src/movement/EnemyBodyHooks.h"

#include "engine/core/Transform.h"
#include "src/target/Enemy.h"

namespace Movement {
namespace {
void NoRagdoll(Target::Enemy&, bool) {}
void NoMoveSpeed(Target::Enemy&, float) {}
glm::vec3 OwnPosition(const Target::Enemy& enemy) { return enemy.transform().position(); }
}  // namespace

void (*EnemyBodyHooks::setRagdollActive)(Target::Enemy&, bool) = NoRagdoll;
void (*EnemyBodyHooks::scaleMoveSpeed)(Target::Enemy&, float) = NoMoveSpeed;
glm::vec3 (*EnemyBodyHooks::physicsRootPosition)(const Target::Enemy&) = OwnPosition;

void EnemyBodyHooks::Reset() {
    setRagdollActive = NoRagdoll;
    scaleMoveSpeed = NoMoveSpeed;
    physicsRootPosition = OwnPosition;
}

}  // namespace Movement
