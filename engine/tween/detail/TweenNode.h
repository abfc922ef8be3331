#pragma once
#include <cstddef>
#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenOptions.h"
#include "engine/tween/detail/InlineFunction.h"

namespace engine::detail {

/// What a node animates. Transform kinds resolve their target every step; Value goes through the
/// getter and setter in the node's extras.
enum class NodeKind : std::uint8_t {
    Callback,  // no value: a delayed call, or a callback placed in a sequence
    Sequence,
    Position,
    LocalPosition,
    Scale,
    EulerRotation,  // Euler angles interpolated (Fast, FastBeyond360)
    LocalEulerRotation,
    AxisRotation,  // a rotation added about world or local axes
    LocalAxisRotation,
    QuatRotation,  // spherical interpolation to a quaternion
    LocalQuatRotation,
    PunchPosition,
    PunchRotation,
    PunchScale,
    ShakePosition,
    ShakeRotation,
    Value,
};

enum NodeFlag : std::uint32_t {
    kDead = 1u << 0,
    kNested = 1u << 1,  // driven by its sequence, not by the system
    kPaused = 1u << 2,
    kUnscaled = 1u << 3,
    kStarted = 1u << 4,  // start values captured
    kStartFired = 1u << 5,
    kComplete = 1u << 6,
    kRelative = 1u << 7,
    kSpeedBased = 1u << 8,
    kSnapping = 1u << 9,
    kAutoKill = 1u << 10,
    kLocked = 1u << 11,     // a sequence that began playing or was nested: no more children
    kLocalAxes = 1u << 12,  // AxisRotation: about the object's own axes
    kFadeOut = 1u << 13,    // shakes weaken towards the end
    kBeyond360 = 1u << 14,  // EulerRotation: the angles as given, not the short way
    kFastReady = 1u << 15,  // loopOrigin and inverseDuration match the timing (set by the general path)
    kHasLink = 1u << 21,
    kFastBackwards = 1u << 22,  // fast path: this loop plays backwards (yoyo)
    kFastIncrement = 1u << 23,  // fast path: loops build on each other
    kOnStart = 1u << 16,
    kOnUpdate = 1u << 17,
    kOnStepComplete = 1u << 18,
    kOnComplete = 1u << 19,
    kOnKill = 1u << 20,
};

/// Flags that keep a node out of the system's update pass.
inline constexpr std::uint32_t kSkipUpdate = kDead | kNested | kPaused | kComplete;

/// One tween or sequence. Nodes live in stable blocks, so a reference stays valid while callbacks
/// create and kill other tweens; a killed node keeps its memory until the end of the update pass.
/// The first 64 bytes hold everything the steady update reads (one cache line per tween).
struct alignas(64) Node {
    std::uint32_t flags = 0;
    NodeKind kind = NodeKind::Callback;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    /// Components written.
    std::uint8_t axes = kAxesAll;
    /// The loop being played (loops completed so far).
    std::int32_t loopIndex = 0;
    /// 1 / duration and `elapsed` at the start of the current loop (valid with kFastReady).
    float inverseDuration = 0;
    /// Seconds since the node began, delay included.
    double elapsed = 0;
    double loopOrigin = 0;
    /// The bound object (a transform tween's transform): the node dies with it, without callbacks.
    ObjectId target;
    /// Start and change per loop, x, y and z; the w parts follow below.
    glm::vec3 start{0};
    glm::vec3 change{0};

    /// Seconds per loop (units per second while a speed-based tween has not started).
    float duration = 0;
    /// All components the value has.
    std::uint8_t fullAxes = kAxesAll;
    /// Loops to play; -1 plays forever.
    std::int32_t loops = 1;
    /// Seconds before the first loop.
    float delay = 0;
    EaseParams easeParams{};
    /// A second object a transform tween dies with (SetTarget on a transform tween; sets kHasLink).
    ObjectId link;
    float startW = 0;
    float changeW = 0;
    /// The end value as given; rotations keep quaternions as (x, y, z, w).
    glm::vec4 end{0};
    /// Punch: vibrato, elasticity. Shake: vibrato, randomness in degrees.
    float param0 = 0;
    float param1 = 0;
    std::uint32_t seed = 0;

    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    TweenId id;
    /// Sequence: its list of children, its play head and where Join inserts.
    std::uint32_t childList = 0;
    float timeline = 0;
    float lastInsert = 0;

    glm::vec4 Start() const { return {start, startW}; }
    glm::vec4 Change() const { return {change, changeW}; }
    void SetStart(const glm::vec4& v) {
        start = glm::vec3(v);
        startW = v.w;
    }
    void SetChange(const glm::vec4& v) {
        change = glm::vec3(v);
        changeW = v.w;
    }
};
static_assert(offsetof(Node, change) + sizeof(glm::vec3) <= 64, "the steady update reads one cache line");

/// A child of a sequence: a tween, a nested sequence or a callback at a moment.
struct SequenceChild {
    Node* node = nullptr;
    std::uint32_t generation = 0;
    /// Seconds from the sequence's start, and the child's whole length (delay and loops included).
    float start = 0;
    float length = 0;
    bool callback = false;
    /// Callback: the play head is past it.
    bool passed = false;
};

/// The parts of a node the update touches only when a flag says so.
struct NodeExtras {
    InlineFunction<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    InlineFunction<glm::vec4(), 40> getter;
    InlineFunction<void(const glm::vec4&), 40> setter;

    void Clear() {
        onStart.Reset();
        onUpdate.Reset();
        onStepComplete.Reset();
        onComplete.Reset();
        onKill.Reset();
        getter.Reset();
        setter.Reset();
    }
};

}  // namespace engine::detail
