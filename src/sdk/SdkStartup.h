#pragma once

namespace engine {
class World;
}

namespace Quillora {

/// The SDK's start-up: registered as runtime-initialise hooks, so the program runs them by itself
/// (before the first scene: analytics and notifications; after it: frame rate and late notifications).
class SdkStartup {
public:
    /// Registers the hooks (once per process; the program calls it before running them).
    static void RegisterHooks();
    /// Fills Analytics::platform from the engine's current platform where a hook is unset.
    static void ConnectPlatform(engine::World& world);
    static constexpr const char* analyticsBridgeClass = "com.quillora.sdk.analytics.QuilloraAnalytics";
};

}  // namespace Quillora
