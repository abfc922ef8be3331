#pragma once
#include <memory>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/HapticsDevice.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/StorePage.h"

namespace engine {

/// The platform services of the process: haptics, notifications, device facts, the store page and
/// the Android bridge. Like the phone it stands for there is one current platform, set by the front
/// end at start-up (desktop) or left at the built-in headless one (tests, headless runs).
class Platform {
public:
    struct Services {
        std::unique_ptr<HapticsDevice> haptics;
        std::unique_ptr<LocalNotifications> notifications;
        std::unique_ptr<DeviceInfo> device;
        std::unique_ptr<StorePage> storePage;
    };

    /// Missing services get their headless implementation.
    explicit Platform(Services services = {});
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    HapticsDevice& haptics() { return *_services.haptics; }
    LocalNotifications& notifications() { return *_services.notifications; }
    DeviceInfo& device() { return *_services.device; }
    StorePage& storePage() { return *_services.storePage; }
    AndroidBridge& bridge() { return _bridge; }

    /// Once a frame (PlatformSystem calls it): due notifications are shown.
    void Update();

    /// The platform in use: the one set last, else a headless one made on first use.
    static Platform& Current();
    /// Makes `platform` current (it must outlive its use); null goes back to the headless one.
    static void SetCurrent(Platform* platform);

private:
    Services _services;
    AndroidBridge _bridge;
};

}  // namespace engine
