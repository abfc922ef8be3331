#pragma once
#include <cstdint>

#include "engine/tween/detail/TweenNode.h"

namespace engine {
class Object;
class TweenSystem;
}  // namespace engine

namespace engine::detail {

/// The timing of nodes: delay, loops, start values, applying values, driving a sequence's children,
/// and callbacks. Every function that fires a callback reports whether its node is still alive after
/// it, since a callback may kill anything.
class TweenPlayback {
public:
    /// Moves the node to `to` seconds since it began (delay included). Returns false when the node died.
    static bool Goto(TweenSystem& system, Node& node, double to, bool callbacks);
    /// Reads the start values now and sends the target to the end value, then swaps them.
    static void MakeFrom(TweenSystem& system, Node& node);
    /// Kills the node and, for a sequence, its children; OnKill fires when `notify`.
    static void Kill(TweenSystem& system, Node& node, bool notify);
    /// Seconds a child occupies in a sequence: delay plus all loops.
    static float Length(const Node& node);

private:
    static bool Startup(TweenSystem& system, Node& node, Object* target);
    static bool Render(TweenSystem& system, Node& node, int loop, double position, Object* target,
                       bool callbacks);
    static void Apply(TweenSystem& system, Node& node, int loop, float eased, Object* target);
    static bool Drive(TweenSystem& system, Node& sequence, float to, bool callbacks);
    static void Rewind(TweenSystem& system, Node& sequence);
    static bool Fire(TweenSystem& system, Node& node, std::uint32_t flag, std::uint32_t generation);
};

}  // namespace engine::detail
