#pragma once
#include <cstdint>
#include <utility>

#include "engine/core/Object.h"
#include "engine/tween/TweenAwaiter.h"
#include "engine/tween/TweenOptions.h"
#include "engine/tween/detail/InlineFunction.h"

namespace engine {

class TweenSystem;
namespace detail {
struct Node;
}

/// What tweens and sequences share: a generation-checked handle with timing settings, callbacks and
/// playback control. Every call on a stale handle (the tween ended or was killed) does nothing.
/// Setters return the handle itself so they chain.
template <class Self>
class TweenControl {
public:
    using Callback = detail::InlineFunction<void()>;

    /// Still alive: not completed-and-killed, not killed, its target not destroyed.
    bool IsActive() const { return Resolve() != nullptr; }
    bool IsPlaying() const;
    bool IsComplete() const;
    /// Seconds played since the delay ended, loops included.
    float Elapsed() const;
    /// Seconds of one loop, or of all loops (-1 when they are endless). Speed-based tweens know it
    /// once they start.
    float Duration(bool includeLoops = false) const;
    int CompletedLoops() const;

    /// Seconds of waiting before the first loop (not repeated by loops).
    Self& SetDelay(float seconds);
    /// Loops to play in all (1 plays once, -1 forever) and how each loop follows the previous one.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// True: runs on real time, so it plays while the game is paused (time scale 0).
    Self& SetUpdate(bool unscaledTime);
    /// False keeps the tween alive at its end (it can then be restarted); true by default.
    Self& SetAutoKill(bool autoKill);
    /// Binds the tween to an object: it dies silently (no callbacks) once the object is destroyed, and
    /// TweenSystem::Kill(object) reaches it. Transform tweens are bound to their transform already.
    Self& SetTarget(const Object& target);
    Self& SetId(TweenId id);

    /// Once, when the delay has passed and the tween begins playing.
    template <class F>
    Self& OnStart(F&& f) {
        return SetCallback(kStart, Callback(std::forward<F>(f)));
    }
    /// After every step that changed the value.
    template <class F>
    Self& OnUpdate(F&& f) {
        return SetCallback(kUpdate, Callback(std::forward<F>(f)));
    }
    /// At the end of every loop.
    template <class F>
    Self& OnStepComplete(F&& f) {
        return SetCallback(kStepComplete, Callback(std::forward<F>(f)));
    }
    /// When the last loop ends (never for endless loops, unless Complete is called).
    template <class F>
    Self& OnComplete(F&& f) {
        return SetCallback(kComplete, Callback(std::forward<F>(f)));
    }
    /// When the tween is killed, by Kill or after completing; not when its target was destroyed.
    template <class F>
    Self& OnKill(F&& f) {
        return SetCallback(kKill, Callback(std::forward<F>(f)));
    }

    /// Stops the tween where it is (or at its end with complete = true, firing OnComplete).
    void Kill(bool complete = false);
    /// Jumps to the end (endless loops: the end of the current loop) and fires OnComplete.
    void Complete();
    void Pause();
    void Play();
    /// Back to the start, delay included, and playing.
    void Restart();
    /// Jumps to `seconds` after the delay (loops included), firing the callbacks passed on the way
    /// forward; the tween then stays paused unless andPlay.
    void Goto(float seconds, bool andPlay = false);

    TweenAwaiter operator co_await() const { return {_system, _index, _generation}; }
    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenControl& other) const {
        return _system == other._system && _index == other._index && _generation == other._generation;
    }

protected:
    enum Slot : std::uint8_t { kStart, kUpdate, kStepComplete, kComplete, kKill };

    TweenControl() = default;
    TweenControl(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : _system(system), _index(index), _generation(generation) {}

    detail::Node* Resolve() const;
    Self& SetCallback(Slot slot, Callback&& callback);
    Self& self() { return static_cast<Self&>(*this); }

    TweenSystem* _system = nullptr;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

}  // namespace engine
