#pragma once
#include "engine/platform/HapticsDevice.h"

namespace engine {

/// Rumbles the first SDL haptic device when there is one; otherwise each pulse is a log line.
class DesktopHaptics final : public HapticsDevice {
public:
    /// `rumble` false never touches SDL (log lines only).
    explicit DesktopHaptics(bool rumble = true);
    ~DesktopHaptics() override;
    DesktopHaptics(const DesktopHaptics&) = delete;
    DesktopHaptics& operator=(const DesktopHaptics&) = delete;

    void Pulse(HapticStrength strength) override;
    int pulseCount() const { return _pulses; }

private:
    bool Open();

    bool _rumble;
    bool _tried = false;
    bool _subsystemStarted = false;
    void* _device = nullptr;  // SDL_Haptic
    int _pulses = 0;
};

}  // namespace engine
