/*
 * Carries out the handle calls shared by tweens and sequences. Resolve turns the stored index and
 * generation into a node or null, and the other methods go through it, so a dead handle reads as
 * false or 0 and its setters do nothing. Settings are written straight into the node, while kill,
 * complete, restart and jumps are passed to TweenSystem, which guards the node while callbacks
 * run. Delay and loops are refused once a node is nested in a sequence.
 */
#include "engine/tween/TweenControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/detail/TweenNode.h"

namespace engine {

using detail::Node;
using detail::NodeKind;

namespace {

// These kinds already keep their animated transform in the node's target field, so SetTarget must
// not overwrite it.
bool IsTransformKind(NodeKind kind) {
    return kind != NodeKind::Callback && kind != NodeKind::Sequence && kind != NodeKind::Value;
}

// Timing inside a sequence is fixed once the sequence has measured its children.
bool RefuseNested(const Node& n, const char* what) {
    // A true result means the warning was logged and the caller must leave the node alone.
    if (!(n.flags & detail::kNested)) return false;
    Debug::LogWarning(std::string("Tween: ") + what + " cannot change once the tween is in a sequence");
    return true;
}

}  // namespace

template <class Self>
detail::Node* TweenControl<Self>::Resolve() const {
    // The generation tells this tween apart from a later one that took over the same slot.
    return _system != nullptr ? _system->Lookup(_index, _generation) : nullptr;
}

template <class Self>
bool TweenControl<Self>::IsPlaying() const {
    const Node* n = Resolve();
    // The delay is not tested, so a tween still waiting to begin counts as playing.
    return n != nullptr && !(n->flags & (detail::kPaused | detail::kComplete));
}

template <class Self>
bool TweenControl<Self>::IsComplete() const {
    const Node* n = Resolve();
    return n != nullptr && (n->flags & detail::kComplete);
}

template <class Self>
float TweenControl<Self>::Elapsed() const {
    const Node* n = Resolve();
    // The node's elapsed time includes the delay. With a delay of 0.5, an elapsed 0.3 gives 0 and
    // 2.0 gives 1.5.
    return n != nullptr ? static_cast<float>(std::max(0.0, n->elapsed - n->delay)) : 0.f;
}

template <class Self>
float TweenControl<Self>::Duration(bool includeLoops) const {
    const Node* n = Resolve();
    if (n == nullptr) return 0;
    // Until the start, the duration field of such a tween still holds a speed, which would be
    // wrong as seconds.
    if ((n->flags & detail::kSpeedBased) && !(n->flags & detail::kStarted)) return 0;
    if (!includeLoops) return n->duration;
    return n->loops < 0 ? -1.f : n->duration * float(n->loops);
}

template <class Self>
int TweenControl<Self>::CompletedLoops() const {
    const Node* n = Resolve();
    if (n == nullptr) return 0;
    // A completed tween reports its full loop count; before that, the index of the current loop
    // equals the loops finished.
    return (n->flags & detail::kComplete) ? n->loops : n->loopIndex;
}

template <class Self>
Self& TweenControl<Self>::SetDelay(float seconds) {
    if (Node* n = Resolve(); n != nullptr && !RefuseNested(*n, "the delay")) {
        // Negative, infinite and NaN delays all become 0.
        n->delay = seconds > 0 && std::isfinite(seconds) ? seconds : 0.f;
        n->flags &= ~detail::kFastReady;
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetLoops(int loops, LoopType type) {
    if (Node* n = Resolve(); n != nullptr && !RefuseNested(*n, "the loops")) {
        // 0 becomes 1, -5 becomes -1 and 3 stays 3, so the rest of the code can test for endless
        // with loops < 0.
        n->loops = loops == 0 ? 1 : std::max(loops, -1);
        n->loopType = type;
        n->flags &= ~detail::kFastReady;
        // Endless loops of no length could never move time forward. Before the start this is not
        // checked, as a speed-based tween does not know its duration yet.
        if (n->loops < 0 && n->duration <= 0 && (n->flags & detail::kStarted)) n->loops = 1;
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetUpdate(bool unscaledTime) {
    if (Node* n = Resolve()) {
        if (unscaledTime) {
            n->flags |= detail::kUnscaled;
        } else {
            n->flags &= ~detail::kUnscaled;
        }
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetAutoKill(bool autoKill) {
    if (Node* n = Resolve()) {
        if (autoKill) {
            n->flags |= detail::kAutoKill;
        } else {
            n->flags &= ~detail::kAutoKill;
        }
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetTarget(const Object& target) {
    if (Node* n = Resolve()) {
        // Transform tweens get a second binding in link, and a later call replaces it; the other
        // kinds have target free for this.
        if (IsTransformKind(n->kind)) {
            n->link = target.GetId();
            n->flags |= detail::kHasLink;
        } else {
            n->target = target.GetId();
        }
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetId(TweenId id) {
    if (Node* n = Resolve()) n->id = id;
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetCallback(Slot slot, Callback&& callback) {
    Node* n = Resolve();
    if (n == nullptr) return self();
    detail::NodeExtras& x = _system->Extras(*n);
    Callback* target = nullptr;
    std::uint32_t flag = 0;
    switch (slot) {
        case kStart:
            target = &x.onStart, flag = detail::kOnStart;
            break;
        case kUpdate:
            target = &x.onUpdate, flag = detail::kOnUpdate;
            break;
        case kStepComplete:
            target = &x.onStepComplete, flag = detail::kOnStepComplete;
            break;
        // This is the Slot enumerator of the class, not the detail::kComplete flag that the
        // queries above test.
        case kComplete:
            target = &x.onComplete, flag = detail::kOnComplete;
            break;
        case kKill:
            target = &x.onKill, flag = detail::kOnKill;
            break;
    }
    *target = std::move(callback);
    // The flag mirrors whether a callable is stored, so setting an empty callback switches the
    // slot off again. Each slot holds one callback; a new one replaces the old.
    if (*target) {
        n->flags |= flag;
    } else {
        n->flags &= ~flag;
    }
    return self();
}

template <class Self>
void TweenControl<Self>::Kill(bool complete) {
    if (Node* n = Resolve()) _system->KillNode(*n, complete);
}

template <class Self>
void TweenControl<Self>::Complete() {
    if (Node* n = Resolve()) _system->CompleteNode(*n);
}

template <class Self>
void TweenControl<Self>::Pause() {
    // A nested tween has no pause of its own: InsertChild clears the flag and its sequence sets
    // the pace.
    if (Node* n = Resolve(); n != nullptr && !(n->flags & detail::kNested)) n->flags |= detail::kPaused;
}

template <class Self>
void TweenControl<Self>::Play() {
    if (Node* n = Resolve(); n != nullptr && !(n->flags & detail::kNested)) n->flags &= ~detail::kPaused;
}

template <class Self>
void TweenControl<Self>::Restart() {
    if (Node* n = Resolve()) _system->RestartNode(*n);
}

template <class Self>
void TweenControl<Self>::Goto(float seconds, bool andPlay) {
    if (Node* n = Resolve()) _system->GotoNode(*n, seconds, andPlay);
}

// The method bodies live in this .cpp, so a handle type without a line here would fail to link.
template class TweenControl<Tween>;
template class TweenControl<Sequence>;

}  // namespace engine
