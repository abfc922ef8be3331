/*
 * Hands out nodes by index and takes them back in two steps. Acquire pops a free index, adding a
 * block when there is none, and Retire queues the node until Recycle clears its extras and returns
 * the index. Recycle must therefore run only when no caller still uses a retired node. The
 * capacities only steer the warning; storage grows on its own.
 */
#include "engine/tween/detail/TweenPool.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"

namespace engine::detail {
namespace {

constexpr std::size_t kDefaultTweens = 200;
constexpr std::size_t kDefaultSequences = 50;
constexpr std::size_t kChildrenPerSequence = 16;

}  // namespace

TweenPool::TweenPool() {
    Reserve(kDefaultTweens, kDefaultSequences);
}

// Smaller counts lower the warning thresholds but release no storage.
void TweenPool::Reserve(std::size_t tweens, std::size_t sequences) {
    _tweenCapacity = tweens;
    _sequenceCapacity = sequences;
    const std::size_t wanted = tweens + sequences;
    if (wanted > _nodes.size()) Grow(wanted - _nodes.size());
    while (_childLists.size() < sequences) {
        _freeChildLists.push_back(static_cast<std::uint32_t>(_childLists.size()));
        AddChildList();
    }
    _freeChildLists.reserve(_childLists.size());
}

void TweenPool::AddChildList() {
    _childLists.push_back(std::make_unique<std::vector<SequenceChild>>());
    _childLists.back()->reserve(kChildrenPerSequence);
}

void TweenPool::Grow(std::size_t slots) {
    if (slots == 0) return;
    const std::size_t first = _nodes.size();
    _nodeBlocks.push_back(std::make_unique<Node[]>(slots));
    _extraBlocks.push_back(std::make_unique<NodeExtras[]>(slots));
    Node* nodes = _nodeBlocks.back().get();
    NodeExtras* extras = _extraBlocks.back().get();
    _nodes.reserve(first + slots);
    _extras.reserve(first + slots);
    // Both lists get room for every slot, so retiring and recycling nodes does not allocate.
    _free.reserve(first + slots);
    _retired.reserve(first + slots);
    for (std::size_t i = 0; i < slots; ++i) {
        nodes[i].index = static_cast<std::uint32_t>(first + i);
        // An unused slot counts as dead, so Retire ignores it.
        nodes[i].flags = kDead;
        _nodes.push_back(&nodes[i]);
        _extras.push_back(&extras[i]);
    }
    // Lowest indices are handed out first.
    for (std::size_t i = slots; i-- > 0;) _free.push_back(static_cast<std::uint32_t>(first + i));
}

Node& TweenPool::Acquire(bool sequence) {
    std::size_t& live = sequence ? _liveSequences : _liveTweens;
    std::size_t& capacity = sequence ? _sequenceCapacity : _tweenCapacity;
    if (live >= capacity) {
        // 200 grows to 400; the floor of 8 lets a capacity of 0 grow too.
        const std::size_t grown = std::max<std::size_t>(capacity * 2, 8);
        Debug::LogWarning(std::string("TweenSystem: more than ") + std::to_string(capacity) +
                          (sequence ? " sequences" : " tweens") + " alive at once; capacity raised to " +
                          std::to_string(grown) + " (reserve enough with TweenSystem::SetCapacity)");
        capacity = grown;
    }
    if (_free.empty()) Grow(std::max<std::size_t>(_nodes.size(), 16));
    const std::uint32_t index = _free.back();
    _free.pop_back();
    Node& node = *_nodes[index];
    // The generation must survive the reset. Starting again from its default could make an old
    // handle match the slot's new node.
    const std::uint32_t generation = node.generation;
    node = Node{};
    node.index = index;
    node.generation = generation;
    ++live;
    if (sequence) {
        if (_freeChildLists.empty()) {
            _freeChildLists.push_back(static_cast<std::uint32_t>(_childLists.size()));
            AddChildList();
        }
        node.childList = _freeChildLists.back();
        _freeChildLists.pop_back();
    }
    return node;
}

void TweenPool::Retire(Node& node) {
    if (node.flags & kDead) return;
    node.flags |= kDead;
    ++node.generation;
    // The kind tells which count to lower, so it must still be intact here.
    if (node.kind == NodeKind::Sequence) {
        --_liveSequences;
    } else {
        --_liveTweens;
    }
    _retired.push_back(&node);
}

void TweenPool::Recycle() {
    // Indexed: destroying a callback runs its destructors, which may retire more nodes.
    for (std::size_t i = 0; i < _retired.size(); ++i) {
        Node& node = *_retired[i];
        _extras[node.index]->Clear();
        if (node.kind == NodeKind::Sequence) {
            _childLists[node.childList]->clear();
            _freeChildLists.push_back(node.childList);
            // The child list has been given back and may go to another sequence, so the free slot
            // must no longer claim one.
            node.kind = NodeKind::Callback;
        }
        _free.push_back(node.index);
    }
    // Cleared only after the loop, so nodes retired by those destructors are recycled in the same
    // pass.
    _retired.clear();
}

}  // namespace engine::detail
