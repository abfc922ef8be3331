#pragma once
#include "engine/platform/eventstore/Clock.h"

namespace engine::eventstore {

/// The steady clock of the machine.
class SystemClock final : public Clock {
public:
    TimePoint Now() const override;
};

}  // namespace engine::eventstore
