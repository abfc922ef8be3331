/*
 * Bends a root, mid and tip chain each frame so that the tip reaches for a target, after checking
 * that the references are set and the hierarchy fits.
 */
#include "engine/anim/LimbIK.h"

#include "engine/anim/TwoBoneIKSolver.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

bool LimbIK::Solve() {
    Transform *r = root.Get(), *m = mid.Get(), *t = tip.Get(), *goal = target.Get();
    if (r == nullptr || m == nullptr || t == nullptr || goal == nullptr) return false;
    if (!m->IsChildOf(*r) || !t->IsChildOf(*m) || m == r || t == m) {
        // LateUpdate retries every frame, so the error is logged once per component rather than
        // flooding the log.
        if (!_reported)
            Debug::LogError("LimbIK on '" + gameObject().name + "': the mid must be below the root and the tip below the mid");
        _reported = true;
        return false;
    }
    std::optional<glm::vec3> polePoint;
    if (Transform* p = pole.Get()) polePoint = p->position();
    if (!ApplyTwoBoneIK(*r, *m, *t, goal->position(), polePoint, weight)) return false;
    // Clamped because slerp would turn past either rotation for a weight outside 0 to 1.
    if (matchTargetRotation) t->SetRotation(glm::normalize(glm::slerp(t->rotation(), goal->rotation(), glm::clamp(weight, 0.f, 1.f))));
    return true;
}

void LimbIK::LateUpdate() { Solve(); }

}  // namespace engine
