#pragma once
#include <memory>

#include "engine/platform/Platform.h"
#include "engine/platform/WallClock.h"
#include "engine/platform/desktop/DesktopDeviceInfo.h"

namespace engine {

struct DesktopPlatformSettings {
    /// Device facts; its data folder also holds the notification schedule.
    DesktopDeviceSettings device;
    /// SDL rumble for haptics when a device exists (false: log lines only).
    bool rumble = true;
    /// Calendar time for notifications (the system clock when null).
    std::shared_ptr<WallClock> clock;
};

/// Assembles the desktop implementations into a Platform.
class DesktopPlatform {
public:
    static std::unique_ptr<Platform> Create(DesktopPlatformSettings settings = {});
};

}  // namespace engine
