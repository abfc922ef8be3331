#pragma once
#include <glm/vec3.hpp>

namespace Target {
class Enemy;
}

namespace Movement {

/// What the stages and the camera need of an enemy's body that the enemy does not offer yet: its ragdoll
/// switch, its walking speed and the position of its physics root. Each is a process-wide function the
/// enemy's library sets once it has them; until then the defaults below stand in.
struct EnemyBodyHooks {
    /// On: ragdoll bodies non-kinematic and the ragdoll controller enabled; off: kinematic, controller
    /// disabled. Default: nothing (no ragdoll yet).
    static void (*setRagdollActive)(Target::Enemy& enemy, bool active);
    /// Multiplies the walking speed (difficulty). Default: nothing (no walking speed yet).
    static void (*scaleMoveSpeed)(Target::Enemy& enemy, float factor);
    /// The body the camera aims at. Default: the enemy's own position.
    static glm::vec3 (*physicsRootPosition)(const Target::Enemy& enemy);

    /// Puts the defaults back (tests).
    static void Reset();
};

}  // namespace Movement
