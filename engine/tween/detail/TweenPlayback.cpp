/*
 * Moves a tween node to a point in time and writes the value for that time to its target. Goto is
 * the way in: it checks target and link, runs Startup the first time the delay is passed, splits
 * the time into a loop and a position, and passes both to Render. Render eases the position for
 * Apply, or for a sequence calls Drive, which calls Goto on the children. User code can run in the
 * middle of this and kill a node, so its generation is saved first and compared afterwards, and
 * false travels up the stack to stop work on it.
 */
#include "engine/tween/detail/TweenPlayback.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/detail/EaseMath.h"
#include "engine/tween/detail/TweenFastStep.h"

namespace engine::detail {
namespace {

constexpr float kPi = 3.14159265358979f;

// The vec4 keeps x, y, z, w in that order, while the quaternion is built with w first.
glm::quat ToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Axes outside the mask keep what the target holds now, so two tweens can drive different axes of
// one vector.
glm::vec3 Merge(glm::vec3 current, const glm::vec3& value, std::uint8_t axes) {
    if (axes & kAxisX) current.x = value.x;
    if (axes & kAxisY) current.y = value.y;
    if (axes & kAxisZ) current.z = value.z;
    return current;
}

glm::vec4 Merge(glm::vec4 current, const glm::vec4& value, std::uint8_t axes) {
    for (int i = 0; i < 4; ++i)
        if (axes & (1 << i)) current[i] = value[i];
    return current;
}

// Limits a punch or shake to the axes it moves: (0, 2, 0) gives Y alone, leaving x and z to other
// tweens. A zero vector gives the full mask instead of an empty one.
std::uint8_t NonZeroAxes(const glm::vec3& v) {
    std::uint8_t axes = 0;
    if (v.x != 0) axes |= kAxisX;
    if (v.y != 0) axes |= kAxisY;
    if (v.z != 0) axes |= kAxisZ;
    return axes == 0 ? static_cast<std::uint8_t>(kAxesXYZ) : axes;
}

// fmod keeps the sign and leaves less than a full turn, so a single shift is enough: 270 becomes
// -90 and -190 becomes 170, while 180 and -180 stay as they are.
float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// The absolute value is taken because q and -q are the same rotation, and the cap because rounding
// can push the dot product above 1, where acos gives NaN. A dot product of 0.7071 gives 90
// degrees.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(1.f, std::abs(glm::dot(a, b)));
    return glm::degrees(2 * std::acos(d));
}

/// q to the power k, through its angle and axis (exact for any number of loops).
glm::quat QuatPow(const glm::quat& q, int k) {
    const float w = std::clamp(q.w, -1.f, 1.f);
    // This is the sine of half the angle. Near zero the axis cannot be recovered by dividing by
    // it, so the result is the identity.
    const float s = std::sqrt(1 - w * w);
    if (k == 0 || s < 1e-6f) return glm::quat(1, 0, 0, 0);
    // A quaternion repeats after 4 pi of angle, not 2 pi. The reduction happens in double, before
    // the cast to float, so a large k does not cost precision.
    const double angle = std::fmod(2.0 * std::acos(double(w)) * k, 4.0 * 3.14159265358979323846);
    return glm::angleAxis(static_cast<float>(angle), glm::vec3(q.x, q.y, q.z) / s);
}

/// A punch swings out to the punch, then back and forth with falling reach, and ends at rest:
/// waypoints 0, P, -eP(1 - 1/(n-1)), ... 0 over n = vibrato + 2 equal segments, eased between.
glm::vec3 PunchOffset(const glm::vec3& punch, float eased, float vibrato, float elasticity) {
    // With vibrato 2 there are 4 segments and the waypoints are 0, P, -2/3 eP, 1/3 P and 0.
    const int segments = static_cast<int>(vibrato) + 2;
    const float u = std::clamp(eased, 0.f, 1.f) * float(segments);
    // An eased value of 1 would land one past the last segment. The cap keeps it in the last one
    // with f = 1, which gives exactly the rest value.
    const int seg = std::min(static_cast<int>(u), segments - 1);
    const float f = u - float(seg);
    auto reach = [&](int k) -> float {
        if (k <= 0 || k >= segments) return 0;
        const float decay = 1 - float(k - 1) / float(segments - 1);
        return (k % 2 == 1) ? decay : -elasticity * decay;
    };
    // The cosine is flat at both ends of a segment, so the swing slows into each waypoint and
    // turns there without a jerk.
    const float smooth = (1 - std::cos(kPi * f)) / 2;
    return punch * (reach(seg) + (reach(seg + 1) - reach(seg)) * smooth);
}

// The splitmix64 step: it spreads every input bit over the whole result, so neighbouring waypoint
// numbers give unrelated vectors.
std::uint64_t Mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/// A vector in [-1, 1]^3 that depends only on (seed, k): shakes need no stored path.
glm::vec3 RandomVector(std::uint32_t seed, int k) {
    // Seed and k fill separate halves of the word, so no two pairs share an input.
    const std::uint64_t h = Mix((std::uint64_t(seed) << 32) ^ static_cast<std::uint32_t>(k));
    // Each component takes its own 21 bits of the hash, starting at bits 0, 21 and 42, and maps 0
    // to -1 and the largest value to 1.
    auto unit = [](std::uint64_t bits) { return float(bits & 0x1FFFFF) / float(0x1FFFFF) * 2 - 1; };
    return {unit(h), unit(h >> 21), unit(h >> 42)};
}

// param0 counts segments per second: 10 over 0.5 seconds gives 5. At least two are needed, because
// the first and last waypoints are at rest and only those between them move.
int ShakeSegments(const Node& n) {
    return std::max(2, static_cast<int>(n.param0 * n.duration + 0.5f));
}

/// Shake waypoint k: back and forth along a seeded line, each shake turned off it by up to the
/// randomness, weakening towards the end when fading out.
glm::vec3 ShakeWaypoint(const Node& n, int k, int segments) {
    if (k <= 0 || k >= segments) return glm::vec3(0);
    // Draw 0 is kept for the line itself; the waypoints use draws from 1 up, so they do not repeat
    // it.
    glm::vec3 line = RandomVector(n.seed, 0);
    const float lineLength = glm::length(line);
    line = lineLength > 1e-3f ? line / lineLength : glm::vec3(1, 0, 0);
    // Odd waypoints go one way along the line and even ones the other. At param1 = 90 the random
    // vector is added at full size, at 45 at half size.
    glm::vec3 dir = line * ((k % 2 == 1) ? 1.f : -1.f) + RandomVector(n.seed, k) * (n.param1 / 90.f);
    const float length = glm::length(dir);
    // The line and the random part can nearly cancel out, which leaves no direction to normalize.
    dir = length > 1e-5f ? dir / length : line;
    // Over 5 segments the fade is 0.8 at waypoint 1 and 0.2 at waypoint 4.
    const float fade = (n.flags & kFadeOut) ? 1 - float(k) / float(segments) : 1.f;
    return glm::vec3(n.change) * dir * fade;
}

// Finds the segment as PunchOffset does, but goes straight between its two waypoints. Both are
// computed afresh from the seed, so any time can be asked for in any order.
glm::vec3 ShakeOffset(const Node& n, float eased) {
    const int segments = ShakeSegments(n);
    const float u = std::clamp(eased, 0.f, 1.f) * float(segments);
    const int seg = std::min(static_cast<int>(u), segments - 1);
    const float f = u - float(seg);
    const glm::vec3 a = ShakeWaypoint(n, seg, segments);
    return a + (ShakeWaypoint(n, seg + 1, segments) - a) * f;
}

// A kind not listed here has its target cast to Transform, so a new kind that animates something
// else must be added.
bool IsTransformKind(NodeKind kind) {
    return kind != NodeKind::Callback && kind != NodeKind::Sequence && kind != NodeKind::Value;
}

// Only transform kinds are bound to a Transform; other targets are any object.
Transform* AsTransform(const Node& n, Object* target) {
    return IsTransformKind(n.kind) ? static_cast<Transform*>(target) : nullptr;
}

/// The node's target and link, or false after killing it silently because one of them is gone.
bool ResolveTargets(TweenSystem& system, Node& n, Object*& target) {
    target = nullptr;
    // A null handle means the node has no target and may run on. Only a handle that is set but no
    // longer resolves kills it.
    if (!n.target.IsNull()) {
        target = Object::Resolve(n.target);
        if (target == nullptr) {
            TweenPlayback::Kill(system, n, false);
            return false;
        }
    }
    if ((n.flags & kHasLink) && Object::Resolve(n.link) == nullptr) {
        TweenPlayback::Kill(system, n, false);
        return false;
    }
    return true;
}

}  // namespace

// Endless loops count as one, since a sequence needs a finite length. A delay of 0.5 with 3 loops
// of 2 seconds gives 6.5.
float TweenPlayback::Length(const Node& n) {
    return n.delay + n.duration * float(n.loops < 0 ? 1 : n.loops);
}

// Runs the callback behind the flag, if there is one, and tells whether the node still has the
// caller's generation. The comparison is made even when nothing was fired.
bool TweenPlayback::Fire(TweenSystem& system, Node& n, std::uint32_t flag, std::uint32_t generation) {
    if (n.flags & flag) {
        NodeExtras& x = system.Extras(n);
        InlineFunction<void()>* slot = nullptr;
        switch (flag) {
            case kOnStart:
                slot = &x.onStart;
                break;
            case kOnUpdate:
                slot = &x.onUpdate;
                break;
            case kOnStepComplete:
                slot = &x.onStepComplete;
                break;
            case kOnComplete:
                slot = &x.onComplete;
                break;
            case kOnKill:
                slot = &x.onKill;
                break;
            default:
                break;
        }
        // Out of its slot while it runs, so the callback may replace or clear itself; empty means it
        // is running further up the stack already.
        if (slot != nullptr && *slot) {
            InlineFunction<void()> running = std::move(*slot);
            running();
            // Puts the callback back unless the slot was filled again or the flag was dropped
            // while it ran.
            if (!*slot && (n.flags & flag)) *slot = std::move(running);
        }
    }
    return n.generation == generation;
}

// The node is retired before its children are killed and before any OnKill runs, so a callback
// that kills it again returns at the first test. Children fire OnKill before their sequence does.
void TweenPlayback::Kill(TweenSystem& system, Node& n, bool notify) {
    if (n.flags & kDead) return;
    if (!(n.flags & kNested)) system._activeDirty = true;
    system._pool.Retire(n);
    if (n.kind == NodeKind::Sequence) {
        std::vector<SequenceChild>& children = system._pool.Children(n);
        // The generation test skips a child that died earlier and whose slot may now hold another
        // tween.
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].node->generation == children[i].generation)
                Kill(system, *children[i].node, notify);
    }
    // Retire has already raised the generation, so the current one is passed. The callback is
    // still in place because the extras are cleared only at Recycle.
    if (notify) Fire(system, n, kOnKill, n.generation);
}

bool TweenPlayback::Goto(TweenSystem& system, Node& n, double to, bool callbacks) {
    Object* target;
    if (!ResolveTargets(system, n, target)) return false;
    const std::uint32_t generation = n.generation;
    // Written as a negation so that NaN becomes 0 along with negative times.
    if (!(to >= 0)) to = 0;
    // Inside the delay an unstarted node only notes the time. One that had started and is moved
    // back here shows its first loop's beginning, without callbacks.
    if (to < n.delay) {
        n.elapsed = to;
        n.flags &= ~kComplete;
        if (!(n.flags & kStarted)) return true;
        n.loopIndex = 0;
        return Render(system, n, 0, 0, target, false);
    }
    // Start values are read when the delay has passed, not at creation, so the tween sets out from
    // wherever the target is by then.
    if (!(n.flags & kStarted) && !Startup(system, n, target)) return false;
    // Kept apart from kStarted because MakeFrom runs Startup early and OnStart must still follow.
    // A silent move sets the flag too, so OnStart does not fire later.
    if (!(n.flags & kStartFired)) {
        n.flags |= kStartFired;
        if (callbacks && !Fire(system, n, kOnStart, generation)) return false;
    }

    const double duration = n.duration;
    const double play = to - n.delay;
    int loop;
    double position;
    // With delay 1, duration 2 and 3 loops, time 7 gives play 6, which ends the node in loop 2 at
    // position 2. Time 4.5 gives play 3.5, so loop 1 at position 1.5. A finite node of zero
    // duration ends at once.
    const bool ends = n.loops >= 0 && play >= duration * n.loops;
    if (ends) {
        loop = n.loops - 1;
        position = duration;
    } else {
        // Here duration > 0: endless loops of no length are made finite at startup.
        const double k = std::floor(play / duration);
        // The loop number is capped to fit an int, but the position uses the uncapped k and so
        // stays within one duration.
        loop = static_cast<int>(std::min(k, 2.0e9));
        position = play - k * duration;
    }

    // Each loop boundary passed: the loop's end value, then OnStepComplete.
    while (n.loopIndex < loop) {
        if (!Render(system, n, n.loopIndex, duration, target, callbacks)) return false;
        ++n.loopIndex;
        // A yoyo sequence plays back from where it stands. The other loop types start over, so the
        // children must return to their beginnings first.
        if (n.kind == NodeKind::Sequence && n.loopType != LoopType::Yoyo) Rewind(system, n);
        if (callbacks && !Fire(system, n, kOnStepComplete, generation)) return false;
    }
    // Moving back goes straight to the earlier loop, without rendering the boundaries between or
    // firing OnStepComplete.
    if (n.loopIndex > loop) n.loopIndex = loop;
    if (!Render(system, n, loop, position, target, callbacks)) return false;
    n.elapsed = to;
    // Caches what a step inside this loop needs: with delay 1 and duration 2, loop 1 has its
    // origin at 3. The values hold for this loopIndex only, and the direction flags are cleared
    // first because the previous loop may have set them otherwise.
    if (!ends && duration > 0 && FastStepApplies(n)) {
        n.loopOrigin = n.delay + double(n.loopIndex) * duration;
        n.inverseDuration = static_cast<float>(1 / duration);
        n.flags &= ~(kFastBackwards | kFastIncrement);
        if (n.loopType == LoopType::Yoyo && (n.loopIndex & 1)) n.flags |= kFastBackwards;
        if (n.loopType == LoopType::Incremental) n.flags |= kFastIncrement;
        n.flags |= kFastReady;
    }
    if (callbacks && !Fire(system, n, kOnUpdate, generation)) return false;
    if (!ends) {
        n.flags &= ~kComplete;
        return true;
    }
    // A node already at its end does not report it again; moving it back clears kComplete and arms
    // both callbacks once more. The last loop's OnStepComplete fires here because the loop above
    // stops short of it: of 3 loops, two fire there and one here.
    if (n.flags & kComplete) return true;
    n.flags |= kComplete;
    if (callbacks && !Fire(system, n, kOnStepComplete, generation)) return false;
    if (callbacks && !Fire(system, n, kOnComplete, generation)) return false;
    return true;
}

// Fixes the start value and the change that Apply works from. Returns false only when a getter
// killed the node.
bool TweenPlayback::Startup(TweenSystem& system, Node& n, Object* target) {
    const std::uint32_t generation = n.generation;
    n.flags |= kStarted;
    Transform* t = AsTransform(n, target);
    const bool relative = (n.flags & kRelative) != 0;
    float distance = -1;  // stays negative for kinds that cannot be speed-based
    // Going from 4 with an end of 10 gives a change of 6, or of 10 when relative. Axes outside the
    // mask keep a change of 0 and so add nothing to the distance.
    auto towards = [&](const glm::vec4& current) {
        n.SetStart(current);
        glm::vec4 change(0);
        for (int i = 0; i < 4; ++i)
            if (n.axes & (1 << i)) change[i] = relative ? n.end[i] : n.end[i] - current[i];
        n.SetChange(change);
        distance = glm::length(change);
    };
    switch (n.kind) {
        case NodeKind::Callback:
            break;
        case NodeKind::Sequence:
            n.flags |= kLocked;
            break;
        case NodeKind::Position:
            towards(glm::vec4(t->position(), 0));
            break;
        case NodeKind::LocalPosition:
            towards(glm::vec4(t->localPosition(), 0));
            break;
        case NodeKind::Scale:
            towards(glm::vec4(t->localScale(), 0));
            break;
        case NodeKind::EulerRotation:
        case NodeKind::LocalEulerRotation: {
            const glm::vec3 current =
                QuatToEuler(n.kind == NodeKind::EulerRotation ? t->rotation() : t->localRotation());
            glm::vec3 change = glm::vec3(n.end) - (relative ? glm::vec3(0) : current);
            // An absolute turn takes the short way on each axis: from 350 to 10 the difference of
            // -340 becomes 20. Relative turns and kBeyond360 keep the full angle, so 720 spins
            // twice.
            if (!relative && !(n.flags & kBeyond360))
                change = {WrapDegrees(change.x), WrapDegrees(change.y), WrapDegrees(change.z)};
            n.SetStart(glm::vec4(current, 0));
            n.SetChange(glm::vec4(change, 0));
            distance = glm::length(change);
            break;
        }
        case NodeKind::AxisRotation:
        case NodeKind::LocalAxisRotation:
            n.SetStart(FromQuat(n.kind == NodeKind::AxisRotation ? t->rotation() : t->localRotation()));
            // The end value is itself the turn to make, not an orientation to reach, so the
            // current rotation is not subtracted.
            n.SetChange(glm::vec4(glm::vec3(n.end), 0));
            distance = glm::length(n.change);
            break;
        case NodeKind::QuatRotation:
        case NodeKind::LocalQuatRotation: {
            const glm::quat from = n.kind == NodeKind::QuatRotation ? t->rotation() : t->localRotation();
            glm::quat to = ToQuat(n.end);
            // The relative turn is multiplied on the right, so it is made about the target's own
            // axes. The end is then stored as a full orientation, which Apply can slerp to.
            if (relative) to = from * to;
            n.SetStart(FromQuat(from));
            n.end = FromQuat(glm::normalize(to));
            distance = AngleBetween(from, to);
            break;
        }
        case NodeKind::PunchPosition:
        case NodeKind::ShakePosition:
            // The change already holds the size of the punch or shake, so only the rest value is
            // read here.
            n.SetStart(glm::vec4(t->localPosition(), 0));
            break;
        case NodeKind::PunchScale:
            n.SetStart(glm::vec4(t->localScale(), 0));
            break;
        case NodeKind::PunchRotation:
        case NodeKind::ShakeRotation:
            n.SetStart(FromQuat(t->localRotation()));
            break;
        case NodeKind::Value: {
            NodeExtras& x = system.Extras(n);
            glm::vec4 current = n.Start();
            if (x.getter) {
                current = x.getter();
                // The getter is user code and may have killed the node, in which case nothing more
                // is written to it.
                if (n.generation != generation) return false;
            }
            towards(current);
            break;
        }
    }
    // Until now the duration held a speed: a distance of 10 at speed 5 becomes 2 seconds. For
    // rotations the distance is in degrees. A speed of zero or less gives duration 0.
    if ((n.flags & kSpeedBased) && distance >= 0) {
        const float speed = n.duration;
        n.duration = speed > 0 ? distance / speed : 0;
    }
    if (n.duration <= 0 && n.loops < 0) n.loops = 1;
    return true;
}

void TweenPlayback::MakeFrom(TweenSystem& system, Node& n) {
    if (n.flags & kStarted) {
        Debug::LogWarning("Tween: From() must be set before the tween starts; ignored");
        return;
    }
    switch (n.kind) {
        case NodeKind::Callback:
        case NodeKind::Sequence:
        case NodeKind::PunchPosition:
        case NodeKind::PunchRotation:
        case NodeKind::PunchScale:
        case NodeKind::ShakePosition:
        case NodeKind::ShakeRotation:
            Debug::LogWarning("Tween: From() does not apply to this kind of tween");
            return;
        default:
            break;
    }
    Object* target;
    // Startup marks the node as started, so a second From is refused and a speed-based duration is
    // settled now.
    if (!ResolveTargets(system, n, target) || !Startup(system, n, target)) return;
    if (n.kind == NodeKind::QuatRotation || n.kind == NodeKind::LocalQuatRotation) {
        const glm::vec4 from = n.end;
        n.end = n.Start();
        n.SetStart(from);
    } else {
        // With a current value of 4 and an end of 10, the start becomes 10 and the change -6, so
        // the tween travels back to 4. The start must be moved first, while the change still has
        // its old sign.
        n.SetStart(n.Start() + n.Change());
        n.SetChange(-n.Change());
    }
    // Shown at once, so the target does not stay at its old value during the delay.
    Apply(system, n, 0, 0, target);
}

bool TweenPlayback::Render(TweenSystem& system, Node& n, int loop, double position, Object* target,
                           bool callbacks) {
    // Odd yoyo loops run from end to start. Time is mirrored before easing, so the way back passes
    // through the same values as the way out.
    const bool backwards = n.loopType == LoopType::Yoyo && (loop % 2) == 1;
    if (n.kind == NodeKind::Sequence) {
        const double t = backwards ? n.duration - position : position;
        return Drive(system, n, static_cast<float>(t), callbacks);
    }
    if (n.kind == NodeKind::Callback) return true;
    const std::uint32_t generation = n.generation;
    // A node of no duration goes straight to its end value, which also avoids dividing by zero.
    float fraction = n.duration > 0 ? static_cast<float>(position / n.duration) : 1.f;
    if (backwards) fraction = 1 - fraction;
    const float eased = easing::Evaluate(n.ease, fraction, n.easeParams);
    Apply(system, n, loop, eased, target);
    return n.generation == generation;
}

void TweenPlayback::Apply(TweenSystem& system, Node& n, int loop, float eased, Object* target) {
    Transform* t = AsTransform(n, target);
    // Incremental loops add up: in loop 2 at eased 0.5 the amount is 2.5, so a change of 10 from 0
    // gives 25.
    const int increments = n.loopType == LoopType::Incremental ? loop : 0;
    const float amount = float(increments) + eased;
    const bool snap = (n.flags & kSnapping) != 0;
    auto vector = [&] {
        glm::vec3 v = glm::vec3(n.start) + glm::vec3(n.change) * amount;
        return snap ? glm::round(v) : v;
    };
    switch (n.kind) {
        case NodeKind::Callback:
        case NodeKind::Sequence:
            break;
        case NodeKind::Position: {
            const glm::vec3 v = vector();
            // With a partial mask the other axes are read from the target now, not from the start
            // value, so what others wrote to them since is kept.
            t->SetPosition(n.axes == kAxesXYZ ? v : Merge(t->position(), v, n.axes));
            break;
        }
        case NodeKind::LocalPosition: {
            const glm::vec3 v = vector();
            t->SetLocalPosition(n.axes == kAxesXYZ ? v : Merge(t->localPosition(), v, n.axes));
            break;
        }
        case NodeKind::Scale: {
            const glm::vec3 v = vector();
            t->SetLocalScale(n.axes == kAxesXYZ ? v : Merge(t->localScale(), v, n.axes));
            break;
        }
        case NodeKind::EulerRotation:
            t->SetRotation(EulerToQuat(vector()));
            break;
        case NodeKind::LocalEulerRotation:
            t->SetLocalRotation(EulerToQuat(vector()));
            break;
        case NodeKind::AxisRotation:
        case NodeKind::LocalAxisRotation: {
            // Multiplying on the right turns about the object's own axes, on the left about the
            // fixed outer axes. The finished loops and the current one must use the same side.
            const bool localAxes = (n.flags & kLocalAxes) != 0;
            const glm::vec3 delta(n.change);
            glm::quat base = ToQuat(n.Start());
            if (increments != 0) {
                const glm::quat step = QuatPow(EulerToQuat(delta), increments);
                base = localAxes ? base * step : step * base;
            }
            // The angles are scaled before conversion: 720 on one axis then passes through two
            // full turns, whereas its quaternion would be no turn at all.
            const glm::quat add = EulerToQuat(delta * eased);
            const glm::quat r = localAxes ? base * add : add * base;
            if (n.kind == NodeKind::AxisRotation) {
                t->SetRotation(r);
            } else {
                t->SetLocalRotation(r);
            }
            break;
        }
        case NodeKind::QuatRotation:
        case NodeKind::LocalQuatRotation: {
            glm::quat from = ToQuat(n.Start());
            glm::quat to = ToQuat(n.end);
            if (increments != 0) {
                // The step is taken in the start's own frame and repeated for the finished loops.
                // For 0 to 90 degrees about one axis, loop 2 runs from 180 to 270.
                const glm::quat delta = glm::inverse(from) * to;
                from = from * QuatPow(delta, increments);
                to = from * delta;
            }
            const glm::quat r = glm::slerp(from, to, eased);
            if (n.kind == NodeKind::QuatRotation) {
                t->SetRotation(r);
            } else {
                t->SetLocalRotation(r);
            }
            break;
        }
        case NodeKind::PunchPosition:
        case NodeKind::PunchScale: {
            const glm::vec3 v =
                glm::vec3(n.start) + PunchOffset(glm::vec3(n.change), eased, n.param0, n.param1);
            const std::uint8_t axes = NonZeroAxes(glm::vec3(n.change));
            if (n.kind == NodeKind::PunchPosition) {
                t->SetLocalPosition(axes == kAxesXYZ ? v : Merge(t->localPosition(), v, axes));
            } else {
                t->SetLocalScale(axes == kAxesXYZ ? v : Merge(t->localScale(), v, axes));
            }
            break;
        }
        case NodeKind::PunchRotation:
            t->SetLocalRotation(ToQuat(n.Start()) *
                                EulerToQuat(PunchOffset(glm::vec3(n.change), eased, n.param0, n.param1)));
            break;
        case NodeKind::ShakePosition: {
            const glm::vec3 v = glm::vec3(n.start) + ShakeOffset(n, eased);
            const std::uint8_t axes = NonZeroAxes(glm::vec3(n.change));
            t->SetLocalPosition(axes == kAxesXYZ ? v : Merge(t->localPosition(), v, axes));
            break;
        }
        case NodeKind::ShakeRotation:
            t->SetLocalRotation(ToQuat(n.Start()) * EulerToQuat(ShakeOffset(n, eased)));
            break;
        case NodeKind::Value: {
            NodeExtras& x = system.Extras(n);
            if (!x.setter) break;
            glm::vec4 v = n.Start() + n.Change() * amount;
            // Rounding comes before Merge, so components outside the mask keep their fractions.
            if (snap) v = glm::round(v);
            if (n.axes != n.fullAxes && x.getter) {
                const std::uint32_t generation = n.generation;
                const glm::vec4 current = x.getter();
                if (n.generation != generation) break;
                v = Merge(current, v, n.axes);
            }
            // The setter may kill the node, so nothing touches it afterwards; Render compares the
            // generation.
            x.setter(v);
            break;
        }
    }
}

// Moves the children to the sequence's time and returns false once the sequence itself has died. A
// child's death does not stop the others, so the result of Goto is ignored.
bool TweenPlayback::Drive(TweenSystem& system, Node& seq, float to, bool callbacks) {
    const std::uint32_t generation = seq.generation;
    std::vector<SequenceChild>& children = system._pool.Children(seq);
    const float from = seq.timeline;
    seq.timeline = to;
    const std::size_t count = children.size();
    // Forward in order, backward in reverse, so the last child touching a value wins either way.
    if (to >= from) {
        for (std::size_t i = 0; i < count; ++i) {
            SequenceChild& c = children[i];
            Node& child = *c.node;
            if (child.generation != c.generation) continue;
            if (c.callback) {
                if (c.passed || to < c.start) continue;
                // Marked even when callbacks are off, so a silent move over it does not make it
                // fire later. Its function sits in the onComplete slot and is run without Goto.
                c.passed = true;
                if (callbacks) Fire(system, child, kOnComplete, c.generation);
                if (seq.generation != generation) return false;
                continue;
            }
            const bool started = (child.flags & kStarted) != 0;
            // A child not reached yet stays unstarted, so it reads its start value when its turn
            // comes, after earlier children have moved the target.
            if (to < c.start && !started) continue;
            // A child at 2 with length 3 gets local time 2 at time 4, and 3 at time 9. A jump past
            // it therefore still writes its end value.
            const double local = std::clamp(double(to) - c.start, 0.0, double(c.length));
            // A child already at this time is left alone, so a finished one does not keep
            // overwriting the target.
            if (started && local == child.elapsed) continue;
            Goto(system, child, local, callbacks);
            if (seq.generation != generation) return false;
        }
    } else {
        for (std::size_t i = count; i-- > 0;) {
            SequenceChild& c = children[i];
            Node& child = *c.node;
            if (child.generation != c.generation) continue;
            if (c.callback) {
                // Moving back from 3 to 2 fires a callback at 2 and arms it again for the next way
                // forward.
                if (!c.passed || to > c.start) continue;
                c.passed = false;
                if (callbacks) Fire(system, child, kOnComplete, c.generation);
                if (seq.generation != generation) return false;
                continue;
            }
            if (!(child.flags & kStarted)) continue;
            const double local = std::clamp(double(to) - c.start, 0.0, double(c.length));
            if (local == child.elapsed) continue;
            Goto(system, child, local, callbacks);
            if (seq.generation != generation) return false;
        }
    }
    return true;
}

// Goes from last to first, so where several children share a value the earliest one's start is
// what remains.
void TweenPlayback::Rewind(TweenSystem& system, Node& seq) {
    std::vector<SequenceChild>& children = system._pool.Children(seq);
    for (std::size_t i = children.size(); i-- > 0;) {
        SequenceChild& c = children[i];
        Node& child = *c.node;
        if (child.generation != c.generation) continue;
        c.passed = false;
        if (c.callback) continue;
        child.loopIndex = 0;
        child.flags &= ~kComplete;
        // Without a start value there is nothing to put back.
        if (!(child.flags & kStarted)) {
            child.elapsed = 0;
            continue;
        }
        if (child.kind == NodeKind::Sequence) {
            Rewind(system, child);
        } else {
            Object* target;
            if (!ResolveTargets(system, child, target)) continue;
            Render(system, child, 0, 0, target, false);
        }
        // Not a reachable time: the next drive renders the child again whatever its position.
        child.elapsed = -1;
    }
    // Makes the next Drive run forward. Left at the old end time, it would take the backward
    // branch.
    seq.timeline = 0;
}

}  // namespace engine::detail
