/*
 * Turns a battery status into a fixed English name; Unknown leaves the switch and shares the final
 * return with any value outside the enum.
 */
#include "engine/platform/DeviceInfo.h"

namespace engine {

const char* ToString(BatteryStatus status) {
    switch (status) {
        case BatteryStatus::Charging:
            return "Charging";
        case BatteryStatus::Discharging:
            return "Discharging";
        case BatteryStatus::NotCharging:
            return "NotCharging";
        case BatteryStatus::Full:
            return "Full";
        case BatteryStatus::Unknown:
            break;
    }
    return "Unknown";
}

}  // namespace engine
