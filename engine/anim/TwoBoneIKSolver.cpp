/*
 * Solves a two-bone limb from world positions and rotations without touching a scene. The solver
 * bends both joints until the root-to-tip distance fits, swings the limb onto the target line,
 * turns it about that line towards the pole, and finally blends by weight. ApplyTwoBoneIK wraps
 * this for transforms, reading the whole pose before it writes anything.
 */
#include "engine/anim/TwoBoneIKSolver.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine {
namespace {

constexpr float kEpsilon = 1e-6f;

float AngleBetween(const glm::vec3& u, const glm::vec3& v) {
    const float lu = glm::length(u), lv = glm::length(v);
    if (lu < kEpsilon || lv < kEpsilon) return 0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
    return std::acos(std::clamp(glm::dot(u, v) / (lu * lv), -1.f, 1.f));
}

glm::vec3 AnyPerpendicular(const glm::vec3& v) {
    // Crossing with Y would nearly vanish for a vector close to vertical, so X is used there.
    const glm::vec3 c = std::abs(v.y) < 0.9f * glm::length(v) ? glm::cross(v, glm::vec3(0, 1, 0))
                                                             : glm::cross(v, glm::vec3(1, 0, 0));
    return glm::normalize(c);
}

}  // namespace

TwoBoneIKSolution SolveTwoBoneIK(const TwoBoneIKChain& chain, const glm::vec3& target,
                                 const std::optional<glm::vec3>& pole, float weight) {
    TwoBoneIKSolution out;
    // Start from the current pose, so the early return for a bone without length hands it back
    // unchanged.
    out.rootRotation = chain.rootRotation;
    out.midRotation = chain.midRotation;
    out.tipPosition = chain.tipPosition;
    const glm::vec3 a = chain.rootPosition, b = chain.midPosition, c = chain.tipPosition;
    const float lab = glm::length(b - a), lbc = glm::length(c - b);
    if (lab < kEpsilon || lbc < kEpsilon) return out;
    out.solved = true;
    weight = std::clamp(weight, 0.f, 1.f);

    const glm::vec3 toTarget = target - a;
    const float distance = glm::length(toTarget);
    const float minReach = std::abs(lab - lbc), maxReach = lab + lbc;
    out.reachable = distance <= maxReach && distance >= minReach;
    // With bones 2 and 1, a target at 5 is solved as 3 and one at 0.5 as 1. The epsilon matters
    // for equal bones, whose minimum reach is 0 and would divide by zero below.
    const float lat = std::clamp(distance, std::max(minReach, kEpsilon), maxReach);

    // Bend the two joints so the root-to-tip distance becomes `lat` (law of cosines), in the plane of
    // the chain; a straight chain bends towards the pole, or any side the pole step then fixes.
    const float rootNow = AngleBetween(c - a, b - a), midNow = AngleBetween(a - b, c - b);
    // The root angle lies between the first bone and the root-to-tip line, the mid angle between
    // the two bones, where straight is 180 degrees. Bones of 1 and lat = 1 give 60 degrees for
    // both; lat = 2 gives 0 and 180.
    const float rootWant = std::acos(std::clamp((lbc * lbc - lab * lab - lat * lat) / (-2 * lab * lat), -1.f, 1.f));
    const float midWant = std::acos(std::clamp((lat * lat - lab * lab - lbc * lbc) / (-2 * lab * lbc), -1.f, 1.f));
    // About this axis a positive turn widens both angles, so wanted minus current is the right
    // sign for either joint.
    glm::vec3 axis = glm::cross(c - a, b - a);
    if (glm::length(axis) < kEpsilon * lab * lab) {
        glm::vec3 bend = pole ? *pole - a : glm::vec3(0);
        axis = glm::cross(c - a, bend);
        if (glm::length(axis) < kEpsilon * lab * lab) axis = AnyPerpendicular(c - a);
    }
    axis = glm::normalize(axis);
    const glm::quat r0 = glm::angleAxis(rootWant - rootNow, axis);
    const glm::quat r1 = glm::angleAxis(midWant - midNow, axis);

    // Swing the bent chain so the tip points at the target.
    glm::vec3 tip = a + r0 * ((b - a) + r1 * (c - b));
    glm::quat swing(1, 0, 0, 0);
    // A target on the root gives no direction to swing to, so the limb is then only bent.
    if (distance > kEpsilon && glm::length(tip - a) > kEpsilon)
        swing = glm::rotation(glm::normalize(tip - a), toTarget / distance);
    glm::quat whole = swing * r0;

    // Turn about the root-to-target line until the mid faces the pole.
    if (pole && distance > kEpsilon) {
        const glm::vec3 u = toTarget / distance;
        const glm::vec3 mid = whole * (b - a);
        // Only the parts perpendicular to the line count. If the mid or the pole lies on the line,
        // no turn is defined and it is skipped.
        const glm::vec3 pm = mid - u * glm::dot(mid, u);
        const glm::vec3 pp = (*pole - a) - u * glm::dot(*pole - a, u);
        if (glm::length(pm) > kEpsilon && glm::length(pp) > kEpsilon) {
            // Signed angle about u. The swung tip lies on this line, so the turn leaves it in
            // place.
            const float angle = std::atan2(glm::dot(glm::cross(pm, pp), u), glm::dot(pm, pp));
            whole = glm::angleAxis(angle, u) * whole;
        }
    }

    const glm::quat rootSolved = glm::normalize(whole * chain.rootRotation);
    // The rotations are world-space deltas applied on the left: the mid takes its own bend first,
    // then everything the root does.
    const glm::quat midSolved = glm::normalize(whole * r1 * chain.midRotation);
    if (weight >= 1) {
        out.rootRotation = rootSolved;
        out.midRotation = midSolved;
        out.tipPosition = a + whole * ((b - a) + r1 * (c - b));
        return out;
    }
    // Blend the root in world space and the mid relative to the root, so a half weight bends half.
    out.rootRotation = glm::normalize(glm::slerp(chain.rootRotation, rootSolved, weight));
    const glm::quat midLocalNow = glm::inverse(chain.rootRotation) * chain.midRotation;
    const glm::quat midLocalSolved = glm::inverse(rootSolved) * midSolved;
    out.midRotation = glm::normalize(out.rootRotation * glm::slerp(midLocalNow, midLocalSolved, weight));
    // The blended tip is rebuilt by carrying the original bone vectors through the blended turns;
    // blending tip positions directly would not keep the bone lengths.
    const glm::quat rootDelta = out.rootRotation * glm::inverse(chain.rootRotation);
    const glm::quat midDelta = out.midRotation * glm::inverse(chain.midRotation);
    const glm::vec3 midPosition = a + rootDelta * (b - a);
    out.tipPosition = midPosition + midDelta * (c - b);
    return out;
}

bool ApplyTwoBoneIK(Transform& root, Transform& mid, const Transform& tip, const glm::vec3& target,
                    const std::optional<glm::vec3>& pole, float weight) {
    const TwoBoneIKChain chain{root.position(), mid.position(), tip.position(), root.rotation(), mid.rotation()};
    const TwoBoneIKSolution s = SolveTwoBoneIK(chain, target, pole, weight);
    if (!s.solved) return false;
    // Root first: turning it carries the mid along, so the mid's world rotation must be written
    // afterwards.
    root.SetRotation(s.rootRotation);
    mid.SetRotation(s.midRotation);
    // Also true for a target out of reach, where the limb only comes as close as it can.
    return true;
}

}  // namespace engine
