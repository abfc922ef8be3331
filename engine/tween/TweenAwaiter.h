#pragma once
#include <cstdint>

#include "engine/core/Routine.h"

namespace engine {

class TweenSystem;

/// `co_await tween;` in a routine: goes on once the tween or sequence has completed or was killed
/// (checked once a frame; a stale handle does not wait at all).
struct TweenAwaiter {
    const TweenSystem* system = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle routine) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
