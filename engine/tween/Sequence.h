#pragma once
#include <utility>

#include "engine/tween/Tween.h"

namespace engine {

/// Handle of a sequence: tweens, nested sequences, intervals and callbacks on one timeline, created by
/// TweenSystem::CreateSequence. Children are added before the sequence first plays; a tween added to a
/// sequence is driven by it alone (its own update mode and pause state no longer count). A callback
/// placed in a sequence also fires when a yoyo loop passes it backwards.
class Sequence : public TweenControl<Sequence> {
public:
    Sequence() = default;

    /// After everything added so far.
    Sequence& Append(Tween tween);
    /// At the same moment as the last thing added.
    Sequence& Join(Tween tween);
    /// Before everything, which moves later by the tween's length.
    Sequence& Prepend(Tween tween);
    /// At `seconds` from the start, beside whatever is there.
    Sequence& Insert(float seconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);

    template <class F>
    Sequence& AppendCallback(F&& f) {
        return AddCallback(-1, Callback(std::forward<F>(f)));
    }
    template <class F>
    Sequence& InsertCallback(float seconds, F&& f) {
        return AddCallback(seconds < 0 ? 0 : seconds, Callback(std::forward<F>(f)));
    }

    /// A sequence nests into another one and can be kept as a plain tween handle.
    operator Tween() const { return Tween(_system, _index, _generation); }

private:
    friend class TweenSystem;
    Sequence(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : TweenControl(system, index, generation) {}
    Sequence& AddCallback(float seconds, Callback&& callback);
};

}  // namespace engine
