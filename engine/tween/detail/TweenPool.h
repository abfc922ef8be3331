#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/detail/TweenNode.h"

namespace engine::detail {

/// Storage of tween nodes. Nodes come from blocks that never move; a killed node is retired and only
/// becomes free again at Recycle, so nothing a running callback holds is reused under it. The counts
/// reserved with Reserve are the expected peaks: passing one logs a warning and doubles it.
class TweenPool {
public:
    TweenPool();
    TweenPool(const TweenPool&) = delete;
    TweenPool& operator=(const TweenPool&) = delete;

    /// Room for this many live tweens and sequences without allocating.
    void Reserve(std::size_t tweens, std::size_t sequences);
    std::size_t tweenCapacity() const { return _tweenCapacity; }
    std::size_t sequenceCapacity() const { return _sequenceCapacity; }
    std::size_t liveTweens() const { return _liveTweens; }
    std::size_t liveSequences() const { return _liveSequences; }

    /// A fresh node (zeroed, with its index and current generation). Allocates only past the reservation.
    Node& Acquire(bool sequence);
    /// Marks a node dead (its handles go stale at once); its memory waits for Recycle.
    void Retire(Node& node);
    bool HasRetired() const { return !_retired.empty(); }
    bool HasFree() const { return !_free.empty(); }
    /// Frees every retired node: callbacks are destroyed, child lists emptied (their capacity kept).
    void Recycle();

    std::size_t SlotCount() const { return _nodes.size(); }
    Node* At(std::uint32_t index) const { return index < _nodes.size() ? _nodes[index] : nullptr; }
    NodeExtras& Extras(const Node& node) const { return *_extras[node.index]; }
    std::vector<SequenceChild>& Children(const Node& sequence) { return *_childLists[sequence.childList]; }

private:
    void Grow(std::size_t slots);
    void AddChildList();

    std::vector<std::unique_ptr<Node[]>> _nodeBlocks;
    std::vector<std::unique_ptr<NodeExtras[]>> _extraBlocks;
    std::vector<Node*> _nodes;
    std::vector<NodeExtras*> _extras;
    std::vector<std::uint32_t> _free;
    std::vector<Node*> _retired;

    // Boxed so a list stays put while a callback creates sequences and the outer vector grows.
    std::vector<std::unique_ptr<std::vector<SequenceChild>>> _childLists;
    std::vector<std::uint32_t> _freeChildLists;

    std::size_t _tweenCapacity = 0, _sequenceCapacity = 0;
    std::size_t _liveTweens = 0, _liveSequences = 0;
};

}  // namespace engine::detail
