#pragma once

namespace engine {

enum class HapticStrength { Light, Medium, Heavy };

/// The platform's vibration motor (or whatever stands in for it).
class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    /// One short impact pulse.
    virtual void Pulse(HapticStrength strength) = 0;
};

const char* ToString(HapticStrength strength);

}  // namespace engine
