/*
 * Creates tweens and sequences, controls them and steps them each frame. Creation takes a node
 * from the pool, fills it in, lists it in _active and returns a handle with its index and
 * generation. Update walks _active, trying the fast step first and falling back to
 * TweenPlayback::Goto, then kills nodes that completed with auto-kill on. Callbacks may create or
 * kill tweens on the way, so the code that can run them holds a BusyScope, and Collect recycles
 * nothing while _busy is raised. Code that goes on using a node after such a call first checks the
 * result or the generation.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/tween/detail/TweenFastStep.h"
#include "engine/tween/detail/TweenPlayback.h"

namespace engine {

using detail::Node;
using detail::NodeKind;
using detail::TweenPlayback;

namespace {

float SanitizeSeconds(float seconds) {
    // NaN fails the comparison, so it ends up as 0 along with negative and infinite values.
    return seconds > 0 && std::isfinite(seconds) ? seconds : 0.f;
}

}  // namespace

TweenSystem::TweenSystem(World& world) : _world(world) {
    _active.reserve(_pool.SlotCount());
}

TweenSystem::~TweenSystem() = default;

void TweenSystem::SetCapacity(std::size_t tweens, std::size_t sequences) {
    _pool.Reserve(tweens, sequences);
    // Room for one entry per slot, so listing new nodes does not have to reallocate within that
    // capacity.
    _active.reserve(_pool.SlotCount());
}

// ---- creation -------------------------------------------------------------------------------------

Node& TweenSystem::CreateNode(NodeKind kind, float duration) {
    // Reuse retired nodes before growing, unless a pass or callback may still hold them.
    if (!_pool.HasFree() && _busy == 0 && _pool.HasRetired()) Collect();
    Node& n = _pool.Acquire(kind == NodeKind::Sequence);
    n.kind = kind;
    n.duration = SanitizeSeconds(duration);
    // Sequences and delayed calls do not take defaultEase, so changing that default leaves their
    // own time linear.
    n.ease = kind == NodeKind::Sequence || kind == NodeKind::Callback ? Ease::Linear : defaultEase;
    n.easeParams = DefaultEaseParams(n.ease);
    // A plain assignment wipes whatever a reused node had, so creators must add their flags after
    // this call.
    n.flags = detail::kAutoKill;
    // The pool may have grown in Acquire; reserving by slot count keeps the list in step with it.
    if (_active.capacity() < _pool.SlotCount()) _active.reserve(_pool.SlotCount());
    _active.push_back(&n);
    return n;
}

Tween TweenSystem::CreateTransformTween(NodeKind kind, Transform& target, const glm::vec4& end,
                                        float duration, std::uint8_t axes) {
    // axes is what this tween writes, fullAxes what SetAxes may later choose from. MoveX starts
    // with X alone but can still be given Y or Z, and the zeros in the unused parts of end are
    // kept out by the mask.
    Node& n = CreateNode(kind, duration);
    n.target = target.GetId();
    n.end = end;
    n.axes = axes;
    n.fullAxes = kAxesXYZ;
    return Handle(n);
}

Tween TweenSystem::Move(Transform& t, const glm::vec3& end, float d) {
    return CreateTransformTween(NodeKind::Position, t, glm::vec4(end, 0), d, kAxesXYZ);
}
Tween TweenSystem::MoveX(Transform& t, float end, float d) {
    return CreateTransformTween(NodeKind::Position, t, {end, 0, 0, 0}, d, kAxisX);
}
Tween TweenSystem::MoveY(Transform& t, float end, float d) {
    return CreateTransformTween(NodeKind::Position, t, {0, end, 0, 0}, d, kAxisY);
}
Tween TweenSystem::MoveZ(Transform& t, float end, float d) {
    return CreateTransformTween(NodeKind::Position, t, {0, 0, end, 0}, d, kAxisZ);
}
Tween TweenSystem::LocalMove(Transform& t, const glm::vec3& end, float d) {
    return CreateTransformTween(NodeKind::LocalPosition, t, glm::vec4(end, 0), d, kAxesXYZ);
}
Tween TweenSystem::LocalMoveX(Transform& t, float end, float d) {
    return CreateTransformTween(NodeKind::LocalPosition, t, {end, 0, 0, 0}, d, kAxisX);
}
Tween TweenSystem::LocalMoveY(Transform& t, float end, float d) {
    return CreateTransformTween(NodeKind::LocalPosition, t, {0, end, 0, 0}, d, kAxisY);
}
Tween TweenSystem::LocalMoveZ(Transform& t, float end, float d) {
    return CreateTransformTween(NodeKind::LocalPosition, t, {0, 0, end, 0}, d, kAxisZ);
}
Tween TweenSystem::Scale(Transform& t, const glm::vec3& end, float d) {
    return CreateTransformTween(NodeKind::Scale, t, glm::vec4(end, 0), d, kAxesXYZ);
}
Tween TweenSystem::Scale(Transform& t, float end, float d) {
    // One number scales all three axes, so it is repeated in x, y and z.
    return CreateTransformTween(NodeKind::Scale, t, glm::vec4(end, end, end, 0), d, kAxesXYZ);
}
Tween TweenSystem::ScaleX(Transform& t, float end, float d) {
    return CreateTransformTween(NodeKind::Scale, t, {end, 0, 0, 0}, d, kAxisX);
}
Tween TweenSystem::ScaleY(Transform& t, float end, float d) {
    return CreateTransformTween(NodeKind::Scale, t, {0, end, 0, 0}, d, kAxisY);
}
Tween TweenSystem::ScaleZ(Transform& t, float end, float d) {
    return CreateTransformTween(NodeKind::Scale, t, {0, 0, end, 0}, d, kAxisZ);
}

Tween TweenSystem::Rotate(Transform& t, const glm::vec3& euler, float d, RotateMode mode) {
    // Both adding modes share one node kind and differ by kLocalAxes, while Fast and FastBeyond360
    // share the Euler kind and differ by kBeyond360. LocalAxisAdd, for example, gives AxisRotation
    // with kLocalAxes set.
    const bool add = mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd;
    Tween tween = CreateTransformTween(add ? NodeKind::AxisRotation : NodeKind::EulerRotation, t,
                                       glm::vec4(euler, 0), d, kAxesXYZ);
    // Nothing has run since the node was created that could retire it, so the lookup finds it.
    Node& n = *Lookup(tween._index, tween._generation);
    if (mode == RotateMode::FastBeyond360) n.flags |= detail::kBeyond360;
    if (mode == RotateMode::LocalAxisAdd) n.flags |= detail::kLocalAxes;
    return tween;
}

Tween TweenSystem::LocalRotate(Transform& t, const glm::vec3& euler, float d, RotateMode mode) {
    const bool add = mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd;
    // The local kind and kLocalAxes are independent: WorldAxisAdd here gives LocalAxisRotation
    // without the flag.
    Tween tween = CreateTransformTween(add ? NodeKind::LocalAxisRotation : NodeKind::LocalEulerRotation, t,
                                       glm::vec4(euler, 0), d, kAxesXYZ);
    Node& n = *Lookup(tween._index, tween._generation);
    if (mode == RotateMode::FastBeyond360) n.flags |= detail::kBeyond360;
    if (mode == RotateMode::LocalAxisAdd) n.flags |= detail::kLocalAxes;
    return tween;
}

Tween TweenSystem::Rotate(Transform& t, const glm::quat& end, float d) {
    // All four quaternion parts go into end in x, y, z, w order, although the axis mask names just
    // three.
    return CreateTransformTween(NodeKind::QuatRotation, t, {end.x, end.y, end.z, end.w}, d, kAxesXYZ);
}
Tween TweenSystem::LocalRotate(Transform& t, const glm::quat& end, float d) {
    return CreateTransformTween(NodeKind::LocalQuatRotation, t, {end.x, end.y, end.z, end.w}, d, kAxesXYZ);
}

Tween TweenSystem::CreatePunch(NodeKind kind, Transform& target, const glm::vec3& punch, float duration,
                               int vibrato, float elasticity) {
    Node& n = CreateNode(kind, duration);
    n.target = target.GetId();
    // A punch has no end value; its vector goes into change. A vibrato of -3 is stored as 0 and an
    // elasticity of 1.5 as 1.
    n.change = punch;
    n.param0 = static_cast<float>(std::max(vibrato, 0));
    n.param1 = std::clamp(elasticity, 0.f, 1.f);
    return Handle(n);
}

Tween TweenSystem::PunchPosition(Transform& t, const glm::vec3& punch, float d, int vibrato,
                                 float elasticity) {
    return CreatePunch(NodeKind::PunchPosition, t, punch, d, vibrato, elasticity);
}
Tween TweenSystem::PunchRotation(Transform& t, const glm::vec3& punch, float d, int vibrato,
                                 float elasticity) {
    return CreatePunch(NodeKind::PunchRotation, t, punch, d, vibrato, elasticity);
}
Tween TweenSystem::PunchScale(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
    return CreatePunch(NodeKind::PunchScale, t, punch, d, vibrato, elasticity);
}

Tween TweenSystem::CreateShake(NodeKind kind, Transform& target, float duration, const glm::vec3& strength,
                               int vibrato, float randomness, bool fadeOut) {
    Node& n = CreateNode(kind, duration);
    n.target = target.GetId();
    n.change = strength;
    n.param0 = static_cast<float>(std::max(vibrato, 0));
    // param1 is shared between kinds: a shake keeps its randomness here, held to 0 to 180, where a
    // punch keeps its elasticity.
    n.param1 = std::clamp(randomness, 0.f, 180.f);
    // Drawn once at creation, so each new shake advances the world's random generator by one draw.
    n.seed = _world.random.NextU32();
    if (fadeOut) n.flags |= detail::kFadeOut;
    return Handle(n);
}

Tween TweenSystem::ShakePosition(Transform& t, float d, const glm::vec3& strength, int vibrato,
                                 float randomness, bool fadeOut) {
    return CreateShake(NodeKind::ShakePosition, t, d, strength, vibrato, randomness, fadeOut);
}
Tween TweenSystem::ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                                 bool fadeOut) {
    return CreateShake(NodeKind::ShakePosition, t, d, glm::vec3(strength), vibrato, randomness, fadeOut);
}
Tween TweenSystem::ShakeRotation(Transform& t, float d, const glm::vec3& strength, int vibrato,
                                 float randomness, bool fadeOut) {
    return CreateShake(NodeKind::ShakeRotation, t, d, strength, vibrato, randomness, fadeOut);
}

Tween TweenSystem::CreateValue(ValueGetter getter, ValueSetter setter, const glm::vec4& end, float duration,
                               std::uint8_t axes, std::uint8_t fullAxes) {
    Node& n = CreateNode(NodeKind::Value, duration);
    n.end = end;
    n.axes = axes;
    n.fullAxes = fullAxes;
    // The getter and setter live in the node's extras, apart from the plain fields, and are moved
    // there.
    detail::NodeExtras& x = Extras(n);
    x.getter = std::move(getter);
    x.setter = std::move(setter);
    return Handle(n);
}

Tween TweenSystem::CreateVirtual(float from, float to, float duration, ValueSetter setter) {
    Node& n = CreateNode(NodeKind::Value, duration);
    // There is no getter to read a start value from, so it is stored up front.
    n.start = {from, 0, 0};
    n.end = {to, 0, 0, 0};
    n.axes = kAxisX;
    n.fullAxes = kAxisX;
    Extras(n).setter = std::move(setter);
    return Handle(n);
}

Tween TweenSystem::CreateDelayedCall(float seconds, detail::InlineFunction<void()> callback,
                                     bool unscaledTime) {
    // The wait is the node's duration, not its delay, and the call sits in the onComplete slot.
    // Setting OnComplete on the returned handle therefore replaces the call.
    Node& n = CreateNode(NodeKind::Callback, seconds);
    if (unscaledTime) n.flags |= detail::kUnscaled;
    Extras(n).onComplete = std::move(callback);
    if (Extras(n).onComplete) n.flags |= detail::kOnComplete;
    return Handle(n);
}

Sequence TweenSystem::CreateSequence() {
    // The length starts at 0 and grows as InsertChild adds children.
    Node& n = CreateNode(NodeKind::Sequence, 0);
    return Sequence(this, n.index, n.generation);
}

// ---- sequences ------------------------------------------------------------------------------------

void TweenSystem::InsertChild(Node& seq, float at, Node& child, bool isCallback) {
    if (seq.kind != NodeKind::Sequence || (seq.flags & (detail::kLocked | detail::kStarted))) {
        Debug::LogError("Sequence: children can only be added before the sequence plays or is nested");
        // A callback node exists just for this insert, so it is killed rather than left to run on
        // its own. An ordinary tween that is refused stays as it was.
        if (isCallback) TweenPlayback::Kill(*this, child, false);
        return;
    }
    if (&child == &seq) {
        Debug::LogError("Sequence: a sequence cannot contain itself");
        return;
    }
    if (child.flags & detail::kNested) {
        Debug::LogError("Sequence: the tween is in a sequence already");
        return;
    }
    // Elapsed time also catches a tween that is still in its delay and has not started.
    if ((child.flags & detail::kStarted) || child.elapsed > 0) {
        Debug::LogError("Sequence: the tween has begun playing and cannot be added");
        return;
    }
    // An endless child would have no finite length to place in the sequence. This and the
    // speed-based case must be settled before Length is taken below.
    if (child.loops < 0) {
        Debug::LogWarning("Sequence: a nested tween cannot loop forever; it plays once");
        child.loops = 1;
    }
    if (child.flags & detail::kSpeedBased) {
        Debug::LogWarning("Sequence: a nested tween cannot be speed-based; its speed is taken as seconds");
        // The number itself is kept: a speed of 5 units per second becomes a duration of 5
        // seconds.
        child.flags &= ~detail::kSpeedBased;
    }
    // kNested makes the handle refuse timing and playback changes, and kLocked closes a child that
    // is itself a sequence to further children.
    child.flags |= detail::kNested | detail::kLocked;
    // The child now runs on its sequence's time, so its own pause and clock choice must not
    // linger.
    child.flags &= ~(detail::kPaused | detail::kUnscaled);
    // The child is still listed in _active; this makes the next Collect take it out.
    _activeDirty = true;
    at = std::max(at, 0.f);
    detail::SequenceChild entry;
    entry.node = &child;
    entry.generation = child.generation;
    entry.start = at;
    entry.length = TweenPlayback::Length(child);
    entry.callback = isCallback;
    auto& children = _pool.Children(seq);
    // Ordered by start; equal starts keep the order they were added in.
    auto it = std::upper_bound(children.begin(), children.end(), at,
                               [](float t, const detail::SequenceChild& c) { return t < c.start; });
    // With starts 0, 1, 1, 2, a new child at 1 goes in just before the 2.
    children.insert(it, entry);
    // The end of the latest child sets the length. In a 2 second sequence, a child of 1 second at
    // 1.5 stretches it to 2.5, while one at 0 changes nothing.
    seq.duration = std::max(seq.duration, at + entry.length);
    seq.lastInsert = at;
}

void TweenSystem::ShiftChildren(Node& seq, float seconds) {
    if (seq.flags & (detail::kLocked | detail::kStarted)) {
        Debug::LogError("Sequence: children can only be added before the sequence plays or is nested");
        return;
    }
    // All starts move by the same amount, so the list stays sorted. Starts 0 and 1 in a length of
    // 2, shifted by 0.5, become 0.5 and 1.5 in 2.5.
    for (auto& c : _pool.Children(seq)) c.start += seconds;
    seq.duration += seconds;
}

// ---- control --------------------------------------------------------------------------------------

void TweenSystem::KillNode(Node& n, bool complete) {
    BusyScope busy(*this);
    // Completing may already kill an auto-kill node. The remembered generation shows that, so the
    // node is not killed twice. A nested node skips completion and is killed where it stands.
    const std::uint32_t generation = n.generation;
    if (complete && !(n.flags & detail::kNested)) CompleteNode(n);
    if (n.generation == generation) TweenPlayback::Kill(*this, n, true);
}

void TweenSystem::CompleteNode(Node& n) {
    if (n.flags & detail::kNested) return;
    BusyScope busy(*this);
    const std::uint32_t generation = n.generation;
    // Start first: a speed-based tween learns its duration there.
    if (!(n.flags & detail::kStarted) && !TweenPlayback::Goto(*this, n, n.delay, true)) return;
    // An endless tween is cut off at the end of its current loop: at loopIndex 2 it gets 3 loops.
    if (n.loops < 0) n.loops = n.loopIndex + 1;
    // Computed after the start, when the duration is final. A delay of 0.5 and 3 loops of 2
    // seconds end at 6.5.
    const double end = double(n.delay) + double(n.duration) * n.loops;
    // A false result or a new generation means a callback ended this tween, so its fields must not
    // be touched any more.
    if (!TweenPlayback::Goto(*this, n, end, true) || n.generation != generation) return;
    if (n.flags & detail::kAutoKill) TweenPlayback::Kill(*this, n, true);
}

void TweenSystem::GotoNode(Node& n, float seconds, bool andPlay) {
    if (n.flags & detail::kNested) return;
    BusyScope busy(*this);
    // A tween that has not started is first taken to the end of its delay, so the real jump begins
    // from a started node with a known duration.
    if (!(n.flags & detail::kStarted) && !TweenPlayback::Goto(*this, n, n.delay, true)) return;
    // Callers count from the end of the delay, the node from before it, hence the sum. Negative
    // seconds land on the end of the delay.
    if (!TweenPlayback::Goto(*this, n, double(n.delay) + std::max(0.f, seconds), true)) return;
    // A jump to the end finishes the tween just as playing there does, so andPlay no longer
    // matters.
    if ((n.flags & detail::kComplete) && (n.flags & detail::kAutoKill)) {
        TweenPlayback::Kill(*this, n, true);
        return;
    }
    if (andPlay) {
        n.flags &= ~detail::kPaused;
    } else {
        n.flags |= detail::kPaused;
    }
}

void TweenSystem::RestartNode(Node& n) {
    if (n.flags & detail::kNested) return;
    BusyScope busy(*this);
    // Cleared before the jump, so the tween runs again even if it was paused or had completed.
    // Time 0 lies before the delay, which is then waited out again.
    n.flags &= ~(detail::kPaused | detail::kComplete);
    TweenPlayback::Goto(*this, n, 0, false);
}

template <class Match>
int TweenSystem::KillMatching(Match match, bool complete) {
    BusyScope busy(*this);
    int killed = 0;
    // By slot index: callbacks fired on the way may grow the pool.
    const std::size_t count = _pool.SlotCount();
    // The count is taken once, so slots that callbacks add behind it are not visited.
    for (std::size_t i = 0; i < count; ++i) {
        Node& n = *_pool.At(static_cast<std::uint32_t>(i));
        // Dead nodes are passed over before matching, since they may still carry an old target or
        // id.
        if ((n.flags & detail::kDead) || !match(n)) continue;
        KillNode(n, complete);
        ++killed;
    }
    return killed;
}

int TweenSystem::Kill(const Object& target, bool complete) {
    const ObjectId id = target.GetId();
    // A Move tween given another object with SetTarget is found through either one: the transform
    // in target or the object in link.
    return KillMatching([id](const Node& n) { return n.target == id || n.link == id; }, complete);
}

int TweenSystem::KillId(TweenId id, bool complete) {
    // 0 means no id, so matching it would sweep up the tweens that were never given one.
    if (id.IsNull()) return 0;
    return KillMatching([id](const Node& n) { return n.id == id; }, complete);
}

int TweenSystem::KillAll(bool complete) {
    // Nested tweens are left out, so the result counts top-level tweens and sequences.
    return KillMatching([](const Node& n) { return !(n.flags & detail::kNested); }, complete);
}

int TweenSystem::Complete(const Object& target) {
    BusyScope busy(*this);
    const ObjectId id = target.GetId();
    int completed = 0;
    const std::size_t count = _pool.SlotCount();
    for (std::size_t i = 0; i < count; ++i) {
        Node& n = *_pool.At(static_cast<std::uint32_t>(i));
        // CompleteNode ignores nested nodes, so they are skipped here to keep the count honest.
        if ((n.flags & (detail::kDead | detail::kNested)) || !(n.target == id || n.link == id)) continue;
        CompleteNode(n);
        ++completed;
    }
    return completed;
}

int TweenSystem::Pause(const Object& target) {
    const ObjectId id = target.GetId();
    int paused = 0;
    // No callback runs in this loop, so _active cannot change under it. A tween that is paused
    // already is counted too.
    for (Node* n : _active) {
        if ((n->flags & (detail::kDead | detail::kNested)) || !(n->target == id || n->link == id)) continue;
        n->flags |= detail::kPaused;
        ++paused;
    }
    return paused;
}

int TweenSystem::Play(const Object& target) {
    const ObjectId id = target.GetId();
    int played = 0;
    for (Node* n : _active) {
        // A child may stay listed in _active until the next Collect, hence the test for kNested.
        if ((n->flags & (detail::kDead | detail::kNested)) || !(n->target == id || n->link == id)) continue;
        n->flags &= ~detail::kPaused;
        ++played;
    }
    return played;
}

bool TweenSystem::IsTweening(const Object& target) const {
    const ObjectId id = target.GetId();
    // Searches the pool instead of _active because nested children leave that list. Paused tweens
    // and finished ones kept alive count as well.
    const std::size_t count = _pool.SlotCount();
    for (std::size_t i = 0; i < count; ++i) {
        const Node& n = *_pool.At(static_cast<std::uint32_t>(i));
        if (!(n.flags & detail::kDead) && (n.target == id || n.link == id)) return true;
    }
    return false;
}

bool TweenSystem::IsTweeningId(TweenId id) const {
    // Without this, a null id would match any living tween that has no id.
    if (id.IsNull()) return false;
    const std::size_t count = _pool.SlotCount();
    for (std::size_t i = 0; i < count; ++i) {
        const Node& n = *_pool.At(static_cast<std::uint32_t>(i));
        if (!(n.flags & detail::kDead) && n.id == id) return true;
    }
    return false;
}

// ---- the update pass ------------------------------------------------------------------------------

void TweenSystem::OnAfterRoutines() {
    Update(_world.time.deltaTime, _world.time.unscaledDeltaTime);
}

void TweenSystem::Update(float deltaTime, float unscaledDeltaTime) {
    {
        BusyScope busy(*this);
        // Tweens created during the pass wait for the next one.
        const std::size_t count = _active.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Read by index each time, because a callback that creates a tween may reallocate
            // _active. The list holds pointers, so the node itself does not move with it.
            Node& n = *_active[i];
            if (n.flags & detail::kSkipUpdate) continue;
            const float step = (n.flags & detail::kUnscaled) ? unscaledDeltaTime : deltaTime;
            // A tween that has started has nothing to do when its clock stands still. One that has
            // not started goes on, so it can begin at a time scale of 0.
            if (step <= 0 && (n.flags & detail::kStarted)) continue;
            const double to = n.elapsed + step;
            // True means the step is done; anything the fast path declines goes through the full
            // Goto.
            if (detail::TryFastStep(n, to)) continue;
            // After a false result the node may be gone, so the completion test below is skipped.
            if (!TweenPlayback::Goto(*this, n, to, true)) continue;
            // Both flags must be set: a completed tween without auto-kill stays alive so it can be
            // restarted.
            if ((n.flags & (detail::kComplete | detail::kAutoKill)) ==
                (detail::kComplete | detail::kAutoKill))
                TweenPlayback::Kill(*this, n, true);
        }
    }
    // Placed after the inner block on purpose: the BusyScope has to end first, or Collect would
    // return at once.
    Collect();
}

void TweenSystem::Collect() {
    if (_busy > 0) return;
    // Dead and nested nodes leave the list before the pool recycles anything; otherwise a recycled
    // node could be handed out again and listed twice.
    if (_activeDirty) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < _active.size(); ++i)
            if (!(_active[i]->flags & (detail::kDead | detail::kNested))) _active[out++] = _active[i];
        // The survivors were moved forward in place and keep their order: A, dead, B becomes A, B.
        _active.resize(out);
        _activeDirty = false;
    }
    if (_pool.HasRetired()) {
        // Keeps _busy raised while the pool works, so a Collect reached from inside Recycle
        // returns without doing anything.
        BusyScope busy(*this);
        _pool.Recycle();
    }
}

}  // namespace engine
