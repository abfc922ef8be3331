#pragma once
#include "engine/tween/Ease.h"
#include "engine/tween/TweenControl.h"

namespace engine {

class Sequence;

/// Handle of a running tween, created by TweenSystem (`tweens.Move(t, to, 0.5f).SetEase(Ease::OutBack)`).
/// Start values are read when the tween begins (after its delay), so a tween queued behind another one
/// starts from where that one ended. A default-constructed or stale handle does nothing.
class Tween : public TweenControl<Tween> {
public:
    Tween() = default;

    /// The curve; the optional numbers are Back's overshoot or Elastic's amplitude and period.
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshootOrAmplitude);
    Tween& SetEase(Ease ease, float amplitude, float period);
    /// The end value counts from the start value (start + end).
    Tween& SetRelative(bool relative = true);
    /// The duration given was a speed in units (or degrees) per second.
    Tween& SetSpeedBased(bool speedBased = true);
    /// Plays from the given value to the current one; the target jumps to the given value at once.
    Tween& From(bool relative = false);
    /// Values are rounded to whole numbers (pixel-exact UI moves).
    Tween& SetSnapping(bool snapping = true);
    /// Only these components are written (kAxisX | kAxisZ, ...); the others stay as they are.
    Tween& SetAxes(std::uint8_t axes);

private:
    friend class TweenSystem;
    friend class Sequence;
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : TweenControl(system, index, generation) {}
};

using TweenHandle = Tween;

}  // namespace engine
