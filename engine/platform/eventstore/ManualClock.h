#pragma once
#include <atomic>

#include "engine/platform/eventstore/Clock.h"

namespace engine::eventstore {

/// A clock that moves only when told to; safe to read from other threads.
class ManualClock final : public Clock {
public:
    TimePoint Now() const override;
    void Set(TimePoint time);
    void Advance(std::chrono::milliseconds step);

private:
    std::atomic<TimePoint::rep> _ticks{0};
};

}  // namespace engine::eventstore
