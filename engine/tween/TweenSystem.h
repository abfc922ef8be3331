#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/detail/TweenPool.h"
#include "engine/tween/detail/TweenValue.h"

namespace engine {

namespace detail {
class TweenPlayback;
}

/// Owns every tween and sequence of a world and steps them after the routines of each frame (game
/// time, or real time for tweens set to SetUpdate(true)). Get it with world.GetSystem<TweenSystem>().
/// Tweens come from a pool sized by SetCapacity; a steady game allocates nothing here.
class TweenSystem final : public WorldSystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// Ease of tweens that set none.
    Ease defaultEase = Ease::OutQuad;

    /// Expected peak of live tweens and sequences; passing it logs a warning and grows the pool.
    void SetCapacity(std::size_t tweens, std::size_t sequences);
    std::size_t tweenCapacity() const { return _pool.tweenCapacity(); }
    std::size_t sequenceCapacity() const { return _pool.sequenceCapacity(); }
    /// Live tweens (sequence children and callbacks included) and live sequences.
    std::size_t ActiveTweens() const { return _pool.liveTweens(); }
    std::size_t ActiveSequences() const { return _pool.liveSequences(); }

    // ---- transforms (positions in world units, angles in degrees, durations in seconds) ----
    Tween Move(Transform& target, const glm::vec3& end, float duration);
    Tween MoveX(Transform& target, float end, float duration);
    Tween MoveY(Transform& target, float end, float duration);
    Tween MoveZ(Transform& target, float end, float duration);
    Tween LocalMove(Transform& target, const glm::vec3& end, float duration);
    Tween LocalMoveX(Transform& target, float end, float duration);
    Tween LocalMoveY(Transform& target, float end, float duration);
    Tween LocalMoveZ(Transform& target, float end, float duration);
    /// The local scale.
    Tween Scale(Transform& target, const glm::vec3& end, float duration);
    Tween Scale(Transform& target, float end, float duration);
    Tween ScaleX(Transform& target, float end, float duration);
    Tween ScaleY(Transform& target, float end, float duration);
    Tween ScaleZ(Transform& target, float end, float duration);
    /// The world rotation to Euler degrees (applied Z, X, Y), the way the mode says.
    Tween Rotate(Transform& target, const glm::vec3& eulerDegrees, float duration,
                 RotateMode mode = RotateMode::Fast);
    Tween LocalRotate(Transform& target, const glm::vec3& eulerDegrees, float duration,
                      RotateMode mode = RotateMode::Fast);
    /// The world or local rotation to a quaternion, by spherical interpolation.
    Tween Rotate(Transform& target, const glm::quat& end, float duration);
    Tween LocalRotate(Transform& target, const glm::quat& end, float duration);

    /// Swings the local position out by `punch` and back, `vibrato` times, ending where it began;
    /// elasticity 0 never passes the start, 1 swings as far the other way.
    Tween PunchPosition(Transform& target, const glm::vec3& punch, float duration, int vibrato = 10,
                        float elasticity = 1);
    /// The same on the local rotation, `punch` in Euler degrees about the object's own axes.
    Tween PunchRotation(Transform& target, const glm::vec3& punch, float duration, int vibrato = 10,
                        float elasticity = 1);
    Tween PunchScale(Transform& target, const glm::vec3& punch, float duration, int vibrato = 10,
                     float elasticity = 1);
    /// Shakes the local position by up to `strength` per axis, about `vibrato` shakes per second;
    /// randomness (degrees, 0 to 180) is how far each shake strays from the back-and-forth line.
    /// Seeded from the world's Random, so a seeded world shakes the same way every run.
    Tween ShakePosition(Transform& target, float duration, const glm::vec3& strength, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);
    Tween ShakePosition(Transform& target, float duration, float strength = 1, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);
    /// The same on the local rotation, strength in degrees.
    Tween ShakeRotation(Transform& target, float duration, const glm::vec3& strength, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);

    // ---- values ----
    /// Any float, int, vec2, vec3 or colour (vec4) reached through a getter and a setter, read when the
    /// tween starts. Bind it with SetTarget when the setter reaches into an object that may die.
    template <class T, class Getter, class Setter>
    Tween To(Getter&& getter, Setter&& setter, const T& end, float duration) {
        static_assert(detail::kTweenable<T>, "tweenable types: float, int, glm::vec2, glm::vec3, glm::vec4");
        return CreateValue(
            [g = std::forward<Getter>(getter)]() mutable { return detail::ToVec4<T>(g()); },
            [s = std::forward<Setter>(setter)](const glm::vec4& v) mutable { s(detail::FromVec4<T>(v)); },
            detail::ToVec4<T>(end), duration, detail::AxesOf<T>(), detail::AxesOf<T>());
    }
    /// Only the alpha (w) of a colour; red, green and blue are left to others.
    template <class Getter, class Setter>
    Tween ToAlpha(Getter&& getter, Setter&& setter, float alpha, float duration) {
        return CreateValue([g = std::forward<Getter>(getter)]() mutable { return glm::vec4(g()); },
                           [s = std::forward<Setter>(setter)](const glm::vec4& v) mutable { s(v); },
                           glm::vec4(0, 0, 0, alpha), duration, kAxisW, kAxesAll);
    }
    /// A float from `from` to `to`, handed to onValue on every step (a virtual tween).
    template <class F>
    Tween Value(float from, float to, float duration, F&& onValue) {
        return CreateVirtual(from, to, duration,
                             [f = std::forward<F>(onValue)](const glm::vec4& v) mutable { f(v.x); });
    }
    /// Calls the callback once `seconds` of game time (or real time) have passed.
    template <class F>
    Tween DelayedCall(float seconds, F&& callback, bool unscaledTime = false) {
        return CreateDelayedCall(seconds, detail::InlineFunction<void()>(std::forward<F>(callback)),
                                 unscaledTime);
    }
    Sequence CreateSequence();

    // ---- by target and id ----
    /// Kills every tween bound to the object (nested ones included); safe inside callbacks.
    /// Returns how many were killed.
    int Kill(const Object& target, bool complete = false);
    int KillId(TweenId id, bool complete = false);
    int KillAll(bool complete = false);
    int Complete(const Object& target);
    int Pause(const Object& target);
    int Play(const Object& target);
    bool IsTweening(const Object& target) const;
    bool IsTweeningId(TweenId id) const;

    /// Steps every top-level tween by the given seconds (the frame loop calls it with the frame's times).
    void Update(float deltaTime, float unscaledDeltaTime);
    void OnAfterRoutines() override;

private:
    template <class>
    friend class TweenControl;
    friend class Tween;
    friend class Sequence;
    friend struct TweenAwaiter;
    friend class detail::TweenPlayback;

    using ValueSetter = detail::InlineFunction<void(const glm::vec4&), 40>;
    using ValueGetter = detail::InlineFunction<glm::vec4(), 40>;

    detail::Node* Lookup(std::uint32_t index, std::uint32_t generation) const {
        detail::Node* node = _pool.At(index);
        return node != nullptr && node->generation == generation ? node : nullptr;
    }
    bool IsAlive(std::uint32_t index, std::uint32_t generation) const {
        return Lookup(index, generation) != nullptr;
    }
    detail::NodeExtras& Extras(const detail::Node& node) const { return _pool.Extras(node); }

    detail::Node& CreateNode(detail::NodeKind kind, float duration);
    Tween Handle(const detail::Node& node) { return Tween(this, node.index, node.generation); }
    Tween CreateTransformTween(detail::NodeKind kind, Transform& target, const glm::vec4& end, float duration,
                               std::uint8_t axes);
    Tween CreatePunch(detail::NodeKind kind, Transform& target, const glm::vec3& punch, float duration,
                      int vibrato, float elasticity);
    Tween CreateShake(detail::NodeKind kind, Transform& target, float duration, const glm::vec3& strength,
                      int vibrato, float randomness, bool fadeOut);
    Tween CreateValue(ValueGetter getter, ValueSetter setter, const glm::vec4& end, float duration,
                      std::uint8_t axes, std::uint8_t fullAxes);
    Tween CreateVirtual(float from, float to, float duration, ValueSetter setter);
    Tween CreateDelayedCall(float seconds, detail::InlineFunction<void()> callback, bool unscaledTime);

    // Control used by the handles; each runs inside a busy scope.
    void KillNode(detail::Node& node, bool complete);
    void CompleteNode(detail::Node& node);
    void GotoNode(detail::Node& node, float seconds, bool andPlay);
    void RestartNode(detail::Node& node);
    void InsertChild(detail::Node& sequence, float at, detail::Node& child, bool isCallback);
    void ShiftChildren(detail::Node& sequence, float seconds);
    template <class Match>
    int KillMatching(Match match, bool complete);

    /// Drops dead and nested nodes from the update list and frees retired nodes, unless a pass or a
    /// callback is running.
    void Collect();

    /// While a pass or a callback runs, killed nodes keep their memory (Collect waits).
    struct BusyScope {
        explicit BusyScope(TweenSystem& s) : system(s) { ++system._busy; }
        ~BusyScope() { --system._busy; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;
        TweenSystem& system;
    };

    World& _world;
    detail::TweenPool _pool;
    /// Top-level nodes in creation order; the update pass walks it by index.
    std::vector<detail::Node*> _active;
    /// Some entry of _active died or was nested.
    bool _activeDirty = false;
    int _busy = 0;
};

}  // namespace engine
