#pragma once
#include "engine/platform/HapticsDevice.h"

namespace engine {

/// The haptics library the game calls: one global switch and impact pulses, sent to the current
/// platform's device (Platform::Current()).
class Haptics {
public:
    /// Pulses on the current platform's device while haptics are enabled.
    static void Pulse(HapticStrength strength = HapticStrength::Medium);
    /// The global switch (on at start; the settings screen turns it off and on).
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
};

}  // namespace engine
