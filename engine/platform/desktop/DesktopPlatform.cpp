/*
 * Builds the four desktop services from one settings object and hands their ownership to a
 * Platform.
 */
#include "engine/platform/desktop/DesktopPlatform.h"

#include "engine/platform/desktop/DesktopHaptics.h"
#include "engine/platform/desktop/DesktopNotifications.h"
#include "engine/platform/desktop/DesktopStorePage.h"
#include "engine/storage/Application.h"

namespace engine {

std::unique_ptr<Platform> DesktopPlatform::Create(DesktopPlatformSettings settings) {
    // Filled in first, because both the notifications and the device info take this folder.
    if (settings.device.dataFolder.empty()) settings.device.dataFolder = Application::persistentDataPath();
    Platform::Services services;
    services.haptics = std::make_unique<DesktopHaptics>(settings.rumble);
    services.notifications =
        std::make_unique<DesktopNotifications>(settings.device.dataFolder, settings.clock);
    // This moves the device settings away, so it must follow the notifications, which read
    // dataFolder from them.
    services.device = std::make_unique<DesktopDeviceInfo>(std::move(settings.device));
    services.storePage = std::make_unique<DesktopStorePage>();
    return std::make_unique<Platform>(std::move(services));
}

}  // namespace engine
