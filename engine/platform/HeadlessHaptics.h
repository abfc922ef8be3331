#pragma once
#include <array>

#include "engine/platform/HapticsDevice.h"

namespace engine {

/// Counts pulses instead of vibrating (tests and headless runs).
class HeadlessHaptics final : public HapticsDevice {
public:
    void Pulse(HapticStrength strength) override { ++_counts[static_cast<int>(strength)]; }
    int pulseCount(HapticStrength strength) const { return _counts[static_cast<int>(strength)]; }
    int pulseCount() const { return _counts[0] + _counts[1] + _counts[2]; }

private:
    std::array<int, 3> _counts{};
};

}  // namespace engine
