#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/detail/EaseMath.h"
#include "engine/tween/detail/TweenNode.h"

namespace engine::detail {

/// Callbacks and snapping need the general path; a link needs its liveness checked.
inline constexpr std::uint32_t kNeedsGeneralPath =
    kOnUpdate | kOnStepComplete | kOnComplete | kSnapping | kHasLink;

/// Whether a node can take the fast step at all (its kind and settings; timing is checked per step).
inline bool FastStepApplies(const Node& n) {
    return (n.kind == NodeKind::Position || n.kind == NodeKind::LocalPosition || n.kind == NodeKind::Scale) &&
           n.axes == kAxesXYZ && !(n.flags & kNeedsGeneralPath);
}

/// The steady case of an update, inline in the update loop: a started whole-vector transform tween
/// without callbacks that stays inside its current loop. False leaves the step to the general path,
/// which prepares nodes for this one (kFastReady, with loopOrigin and inverseDuration).
[[gnu::always_inline]] inline bool TryFastStep(Node& n, double to) {
    if ((n.flags & (kFastReady | kNeedsGeneralPath)) != kFastReady) return false;
    const float fraction = static_cast<float>(to - n.loopOrigin) * n.inverseDuration;
    if (!(fraction >= 0 && fraction < 1)) return false;
    Object* target = Object::Resolve(n.target);
    if (target == nullptr) return false;
    const std::uint32_t flags = n.flags;
    float amount = easing::Evaluate(n.ease, (flags & kFastBackwards) ? 1 - fraction : fraction, n.easeParams);
    if (flags & kFastIncrement) amount += float(n.loopIndex);
    const glm::vec3 v = n.start + n.change * amount;
    auto* t = static_cast<Transform*>(target);
    if (n.kind == NodeKind::Position) {
        t->SetPosition(v);
    } else if (n.kind == NodeKind::LocalPosition) {
        t->SetLocalPosition(v);
    } else {
        t->SetLocalScale(v);
    }
    n.elapsed = to;
    return true;
}

}  // namespace engine::detail
