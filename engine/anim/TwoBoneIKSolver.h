#pragma once
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Transform;

/// A limb of two bones in world space: root (shoulder/hip) → mid (elbow/knee) → tip (wrist/ankle).
struct TwoBoneIKChain {
    glm::vec3 rootPosition{0};
    glm::vec3 midPosition{0};
    glm::vec3 tipPosition{0};
    glm::quat rootRotation{1, 0, 0, 0};
    glm::quat midRotation{1, 0, 0, 0};
};

struct TwoBoneIKSolution {
    /// New world rotations of the root and mid bones.
    glm::quat rootRotation{1, 0, 0, 0};
    glm::quat midRotation{1, 0, 0, 0};
    /// Where the tip ends up.
    glm::vec3 tipPosition{0};
    /// False when the target was too far (the limb points straight at it) or too near.
    bool reachable = true;
    /// False when a bone has no length; the rotations are then the chain's own.
    bool solved = false;
};

/// Turns root and mid so the tip reaches `target` (or comes as close as the bone lengths allow, on
/// the line from the root to the target), bending the mid towards `pole` when given (otherwise in the
/// chain's current plane). `weight` 0–1 blends from the current pose to the solved one.
TwoBoneIKSolution SolveTwoBoneIK(const TwoBoneIKChain& chain, const glm::vec3& target,
                                 const std::optional<glm::vec3>& pole = std::nullopt, float weight = 1);

/// Solves for the transforms and writes the root's and mid's world rotations (mid must be below root,
/// tip below mid). Returns whether it solved.
bool ApplyTwoBoneIK(Transform& root, Transform& mid, const Transform& tip, const glm::vec3& target,
                    const std::optional<glm::vec3>& pole = std::nullopt, float weight = 1);

}  // namespace engine
