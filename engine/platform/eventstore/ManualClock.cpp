/*
 * Holds the time as one atomic tick count in TimePoint's own unit, so readers on other threads
 * need no lock.
 */
#include "engine/platform/eventstore/ManualClock.h"

namespace engine::eventstore {

TimePoint ManualClock::Now() const {
    return TimePoint(TimePoint::duration(_ticks.load()));
}

void ManualClock::Set(TimePoint time) {
    _ticks.store(time.time_since_epoch().count());
}

void ManualClock::Advance(std::chrono::milliseconds step) {
    _ticks.fetch_add(std::chrono::duration_cast<TimePoint::duration>(step).count());
}

}  // namespace engine::eventstore
