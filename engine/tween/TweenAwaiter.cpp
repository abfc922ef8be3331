#include "engine/tween/TweenAwaiter.h"

#include "engine/tween/TweenSystem.h"

namespace engine {

bool TweenAwaiter::await_ready() const noexcept {
    return system == nullptr || !system->IsAlive(index, generation);
}

void TweenAwaiter::await_suspend(Routine::Handle routine) const {
    // The capture is two words: std::function keeps it inline, so waiting allocates nothing.
    const TweenSystem* s = system;
    const std::uint64_t key = (std::uint64_t(generation) << 32) | index;
    routine.promise().WaitUntil([s, key] {
        return !s->IsAlive(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32));
    });
}

}  // namespace engine
