#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/TransformCurve.h"

namespace engine {

class Animator;

/// A procedural animation: a duration, keyframed transform curves on paths below the animator, a
/// callback sampled every frame the clip plays, and named events at given times. Clips are shared
/// (std::shared_ptr<const AnimationClip>) by every animator that plays them.
struct AnimationClip {
    /// A named moment of the clip (a footstep, the magazine leaving the gun).
    struct Event {
        float time = 0;
        std::string name;
    };

    std::string name;
    /// Seconds.
    float length = 1;
    /// Wraps at the end; otherwise the last pose holds.
    bool loop = false;
    std::vector<TransformCurve> curves;
    std::vector<Event> events;
    /// Called every frame the clip plays: (animator, seconds into the clip, blend weight 0–1).
    std::function<void(Animator&, float, float)> onSample;

    /// Adds a curve and returns it for its keys.
    TransformCurve& AddCurve(std::string path, TransformCurve::Property property,
                             TransformCurve::Interpolation interpolation = TransformCurve::Interpolation::Linear);
    /// The clip time at `elapsed` seconds of play (wrapped or held at the end).
    float ClipTime(float elapsed) const;
};

}  // namespace engine
