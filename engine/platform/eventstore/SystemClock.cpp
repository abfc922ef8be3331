/*
 * Reads the monotonic clock, which wall-clock adjustments do not move.
 */
#include "engine/platform/eventstore/SystemClock.h"

namespace engine::eventstore {

TimePoint SystemClock::Now() const {
    return std::chrono::steady_clock::now();
}

}  // namespace engine::eventstore
