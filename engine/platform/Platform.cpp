/*
 * Owns the platform services and tracks which platform is current. Construction fills each empty
 * service slot with a headless one, so the accessors can dereference without checks.
 */
#include "engine/platform/Platform.h"

#include "engine/platform/HeadlessDeviceInfo.h"
#include "engine/platform/HeadlessHaptics.h"
#include "engine/platform/HeadlessNotifications.h"
#include "engine/platform/HeadlessStorePage.h"

namespace engine {
namespace {
Platform*& CurrentSlot() {
    static Platform* current = nullptr;
    return current;
}
}  // namespace

Platform::Platform(Services services) : _services(std::move(services)) {
    if (!_services.haptics) _services.haptics = std::make_unique<HeadlessHaptics>();
    if (!_services.notifications) _services.notifications = std::make_unique<HeadlessNotifications>();
    if (!_services.device) _services.device = std::make_unique<HeadlessDeviceInfo>();
    if (!_services.storePage) _services.storePage = std::make_unique<HeadlessStorePage>();
}

// Clears the slot only while it names this object: Current() then falls back to the headless
// platform instead of a dangling pointer, and a different current platform is left alone.
Platform::~Platform() {
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

void Platform::Update() {
    _services.notifications->Update();
}

Platform& Platform::Current() {
    if (Platform* p = CurrentSlot()) return *p;
    static Platform headless;
    return headless;
}

void Platform::SetCurrent(Platform* platform) {
    CurrentSlot() = platform;
}

}  // namespace engine
