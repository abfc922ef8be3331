#pragma once
#include <chrono>

namespace engine::eventstore {

using TimePoint = std::chrono::steady_clock::time_point;

/// Monotonic time source, injected so tests can drive retries without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint Now() const = 0;
};

}  // namespace engine::eventstore
