/*
 * Connects the SDK to the engine: it fills the analytics platform hooks from the current device
 * and bridge, and registers the start-up steps that the engine runs around the first scene load.
 * Control enters through RegisterHooks, whose callbacks receive the world when they run. The
 * analytics step connects the platform first and then initialises analytics, so the hooks are in
 * place by the time Init runs.
 */
#include "src/sdk/SdkStartup.h"

#include <chrono>

#include "engine/core/RuntimeInitialize.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "src/sdk/Analytics.h"
#include "src/sdk/DevicePrefs.h"
#include "src/sdk/NotificationManager.h"
#include "src/sdk/SetFrameRate.h"

namespace Quillora {

void SdkStartup::ConnectPlatform(engine::World& world) {
    // Most hooks are filled only when empty, so a replacement installed beforehand survives. The
    // realtime clock and the device identifier source at the end are overwritten on each call.
    AnalyticsPlatform& p = Analytics::platform;
    // Looks up the platform at each use and stores no device reference, so the hooks follow a
    // later change of the current platform.
    auto device = [] () -> engine::DeviceInfo& { return engine::Platform::Current().device(); };
    if (!p.deviceUniqueIdentifier) p.deviceUniqueIdentifier = [device] { return device().uniqueIdentifier(); };
    if (!p.deviceModel) p.deviceModel = [device] { return device().model(); };
    if (!p.operatingSystem) p.operatingSystem = [device] { return device().osName() + " " + device().osVersion(); };
    if (!p.graphicsMemoryMb) p.graphicsMemoryMb = [device] { return device().graphicsMemoryMB(); };
    if (!p.cpuFrequencyMhz) p.cpuFrequencyMhz = [device] { return device().processorFrequencyMHz(); };
    if (!p.batteryLevel) p.batteryLevel = [device] { return device().batteryLevel(); };
    if (!p.apiLevel) p.apiLevel = [device] { return device().apiLevel(); };
    // The engine gives minutes and the hook promises seconds: an offset of 120 becomes 7200.
    if (!p.utcOffsetSeconds) p.utcOffsetSeconds = [device] { return device().timeZoneOffsetMinutes() * 60; };
    if (!p.bridgeCall)
        p.bridgeCall = [](std::string_view method, const std::string& text) {
            engine::Platform::Current().bridge().CallStatic(analyticsBridgeClass, method, text);
        };
    if (!p.advertisingIdentifier)
        p.advertisingIdentifier = [] {
            auto& bridge = engine::Platform::Current().bridge();
            // A bridge without this method yields an empty identifier, the same answer as a call
            // that returns no value.
            if (!bridge.Has(analyticsBridgeClass, "getAdvertisingID")) return std::string();
            return bridge.CallStaticString(analyticsBridgeClass, "getAdvertisingID").value_or(std::string());
        };
    // Always this world's: a hook left from an earlier world would read freed memory.
    p.realtimeSinceStartup = [&world] { return world.time.realtimeSinceStartup; };
    DevicePrefs::SetDeviceIdentifierSource([device] { return device().uniqueIdentifier(); });
}

void SdkStartup::RegisterHooks() {
    // A second call would otherwise register each step twice, and reminders and analytics would be
    // set up twice per start.
    static bool registered = false;
    if (registered) return;
    registered = true;
    using engine::RuntimeInitializeLoadType;
    engine::RuntimeInitialize::Register(RuntimeInitializeLoadType::BeforeSceneLoad, "Quillora.Analytics",
                                        [](engine::World& world) {
                                            // Must stay ahead of Init, which is handed the same
                                            // world the clock hook now refers to.
                                            ConnectPlatform(world);
                                            Analytics::Init(world);
                                        });
    engine::RuntimeInitialize::Register(RuntimeInitializeLoadType::BeforeSceneLoad, "Quillora.NotificationManager",
                                        [](engine::World&) { NotificationManager::Init(); });
    engine::RuntimeInitialize::Register(RuntimeInitializeLoadType::AfterSceneLoad, "Quillora.SetFrameRate",
                                        [](engine::World& world) {
                                            SetFrameRate::Register();
                                            // A small listener that turns each scene-loaded event
                                            // into another frame rate update, ignoring which scene
                                            // was loaded.
                                            struct Reapply {
                                                void OnLoaded(engine::Scene&) { SetFrameRate::OnActiveSceneChanged(); }
                                            };
                                            // Static because the event is given its address, which
                                            // must stay valid after this callback has returned.
                                            static Reapply reapply;
                                            world.sceneManager().sceneLoaded.Add(&reapply, &Reapply::OnLoaded);
                                        });
    // Waits until after the scene load, while the scheduling step above runs before it.
    engine::RuntimeInitialize::Register(RuntimeInitializeLoadType::AfterSceneLoad, "Quillora.NotificationManager.LateInit",
                                        [](engine::World&) { NotificationManager::LateInit(); });
}

}  // namespace Quillora
