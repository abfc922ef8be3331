/*
 * Builds a sequence's timeline by placing children at start times. Append, Join and Prepend work
 * out a time and go through Insert, which checks both handles before the tween system attaches the
 * child. Append reads duration as the current end and Join reads lastInsert as the latest start. A
 * dead sequence handle turns the calls into no-ops that can still be chained.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Debug.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/detail/TweenPlayback.h"

namespace engine {

using detail::Node;

Sequence& Sequence::Insert(float seconds, Tween tween) {
    Node* seq = Resolve();
    if (seq == nullptr) return *this;
    Node* child = tween.Resolve();
    if (child == nullptr || tween._system != _system) {
        Debug::LogError("Sequence: the tween to add is not alive in this world");
        return *this;
    }
    TweenSystem::BusyScope busy(*_system);
    _system->InsertChild(*seq, seconds, *child, false);
    return *this;
}

Sequence& Sequence::Append(Tween tween) {
    const Node* seq = Resolve();
    // The 0 for a dead sequence is never used, because Insert resolves the handle again and
    // returns.
    return Insert(seq != nullptr ? seq->duration : 0, tween);
}

Sequence& Sequence::Join(Tween tween) {
    const Node* seq = Resolve();
    return Insert(seq != nullptr ? seq->lastInsert : 0, tween);
}

Sequence& Sequence::Prepend(Tween tween) {
    Node* seq = Resolve();
    Node* child = tween.Resolve();
    if (seq == nullptr || child == nullptr || tween._system != _system) return Insert(0, tween);
    if (child->flags & detail::kNested) return Insert(0, tween);  // reports the error, moves nothing
    // The existing children must move first; inserted earlier, the new tween would be shifted
    // along with them.
    _system->ShiftChildren(*seq, detail::TweenPlayback::Length(*child));
    Insert(0, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (Node* seq = Resolve()) {
        if (seq->flags & (detail::kLocked | detail::kStarted)) {
            Debug::LogError("Sequence: intervals can only be added before the sequence plays or is nested");
        } else if (seconds > 0) {
            // The interval counts as the last thing added. With duration 2 and an interval of 0.5,
            // a following Join starts at 2 and an Append at 2.5.
            seq->lastInsert = seq->duration;
            seq->duration += seconds;
        }
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (Node* seq = Resolve(); seq != nullptr && seconds > 0) _system->ShiftChildren(*seq, seconds);
    return *this;
}

Sequence& Sequence::AddCallback(float seconds, Callback&& callback) {
    Node* seq = Resolve();
    if (seq == nullptr) return *this;
    TweenSystem::BusyScope busy(*_system);
    Node& node = _system->CreateNode(detail::NodeKind::Callback, 0);
    detail::NodeExtras& x = _system->Extras(node);
    x.onComplete = std::move(callback);
    if (x.onComplete) node.flags |= detail::kOnComplete;
    // A negative time is AppendCallback's mark for the current end. InsertCallback raises its own
    // negative times to 0, so they never take this meaning.
    _system->InsertChild(*seq, seconds < 0 ? seq->duration : seconds, node, true);
    return *this;
}

}  // namespace engine
