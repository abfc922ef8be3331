/*
 * Gates impact pulses behind one process-wide flag and forwards the allowed ones to whichever
 * platform is current at the moment of the call.
 */
#include "engine/platform/Haptics.h"

#include "engine/platform/Platform.h"

namespace engine {
namespace {
// A function-local static, so the flag is initialised before its first use, even from another
// static's constructor.
bool& Enabled() {
    static bool enabled = true;
    return enabled;
}
}  // namespace

const char* ToString(HapticStrength strength) {
    switch (strength) {
        case HapticStrength::Light:
            return "light";
        case HapticStrength::Heavy:
            return "heavy";
        case HapticStrength::Medium:
            break;
    }
    return "medium";
}

void Haptics::Pulse(HapticStrength strength) {
    if (Enabled()) Platform::Current().haptics().Pulse(strength);
}

void Haptics::SetEnabled(bool enabled) {
    Enabled() = enabled;
}
bool Haptics::IsEnabled() {
    return Enabled();
}

}  // namespace engine
