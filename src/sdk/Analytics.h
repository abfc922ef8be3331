#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "src/sdk/ABTest.h"
#include "src/sdk/AnalyticsTypes.h"
#include "src/sdk/AnalyticsValue.h"
#include "src/sdk/Endpoint.h"
#include "src/sdk/ExternalServices.h"

namespace engine {
class World;
}

namespace Quillora {

struct QuilloraSettings;

/// What the analytics front reads from the device and the platform. The program fills it from the
/// engine's platform services; tests fill it with fixed values.
struct AnalyticsPlatform {
    std::function<std::string()> deviceUniqueIdentifier;
    std::function<std::string()> deviceModel;
    std::function<std::string()> operatingSystem;
    std::function<int()> graphicsMemoryMb;
    std::function<int()> cpuFrequencyMhz;
    std::function<float()> batteryLevel;
    /// Platform API level, read once.
    std::function<int()> apiLevel;
    /// The Android-side analytics class's static methods.
    std::function<void(std::string_view method, const std::string& text)> bridgeCall;
    std::function<std::string()> advertisingIdentifier;
    /// Seconds since 1970-01-01 UTC.
    std::function<double()> unixTime;
    /// Offset of local time from UTC, seconds.
    std::function<int()> utcOffsetSeconds;
    /// A key went down or a touch is on the screen this frame.
    std::function<bool()> anyInput;
    /// Real seconds since start-up (level durations).
    std::function<double()> realtimeSinceStartup;
    /// 64 random bits for identifiers.
    std::function<std::uint64_t()> random64;
    std::string appIdentifier = "com.quillora.primalshot";
    std::string appVersion = "0.1.0";
    bool isEditor = false;
};

/// The publisher SDK's analytics front: records standard and custom events and fans each one out to the
/// endpoints; keeps install identity, sessions, retention and level milestones. Process-wide.
class Analytics : public engine::Component {
public:
    static AnalyticsPlatform platform;

    static Analytics* instance;
    static std::vector<std::unique_ptr<Endpoint>> loggers;
    static std::vector<ABTest> ABTests;
    static std::vector<Experiment> Experiments;
    static std::vector<std::string> reservedKeywords;
    static QuilloraSettings* settings;
    static std::string SESSION_ID;
    /// Seconds since 1970 (UTC) of the last input seen.
    static double LastEventTime;
    static constexpr int SESSION_TIMEOUT_INTERVAL = 300;
    static std::optional<AttributionRecord> attributionCache;
    static engine::Event<std::string> AdvertisingIDReceived;
    static bool firebaseInit;
    static float levelStartTime;
    static AttributionService attribution;
    static AnalyticsService analyticsService;

    /// Once per process, before the first scene: builds the endpoints, the tests, the install and
    /// session records, retention, and the scene object "QuilloraAnalytics" (kept across scenes).
    static void Init(engine::World& world);

    static void LogEvent(const std::string& eventName, const Parameters& parameters = {});
    static void LogStandardEvent(StandardEventType type, const Parameters& parameters = {});
    static void LogLevelStarted(int levelID, const Parameters& parameters = {});
    static void LogLevelStarted(const std::string& levelID, const Parameters& parameters = {});
    static void LogLevelSucceeded(int levelID, int seconds, const Parameters& parameters = {});
    static void LogLevelFailed(int levelID, int seconds, const Parameters& parameters = {});
    static void LogProgress(const std::string& progressType, const std::string& unit);
    static void LogScreen(const std::string& screenName);
    static void LogButton(const std::string& screenName, const std::string& buttonName);
    static void LogAdWillDisplay(AdType adType, const std::string& source, const std::string& network);
    static void LogAdStarted(AdType adType, const std::string& source, const std::string& network, double revenue);
    static void LogAdDisplayed(AdType adType, const std::string& source);
    static void LogAdRevenue(AdType adType, const std::string& adunit, const std::string& network, double revenue);
    static void LogInstall();
    static void LogSessionStart();
    static void LogHardwareInfo();
    static void LogRetention();
    static void LogAttribution(const AttributionRecord& record);

    static void LogAdjustEvent(const std::string& token);
    static void LogFirebaseEvent(const std::string& token);
    struct AdInfo {
        std::string networkName, adUnitIdentifier, adFormat;
        double revenue = 0;
    };
    static void LogFirebaseAdRevenue(const AdInfo& info);

    /// True only on the very first read in an install.
    static bool IsNewInstall();
    static std::string InstallID();
    static int LastInteraction();
    static int lastPlayedLevel();
    static void SetLastPlayedLevel(int level);
    static void SetHasUserConsent(bool isGranted);
    static std::string GetMaxVariable(const std::string& key, const std::string& defaultValue);
    static int GetAndroidVersion();
    static Parameters RemoveReservedKeys(const Parameters& parameters);
    static bool isReservedKey(const std::string& key);

    static void CreateAbTests(bool isNewInstall);
    static int GetGroupForABTest(const std::string& name);
    static void OverrideGroupForABTest(const std::string& name, int groupID);
    static void ClearOverrideGroupForABTest(const std::string& name);
    static std::vector<ABTest>& GetABTests() { return ABTests; }
    static Parameters GetABTestParameters();

    /// Starts a new session when the last input is more than the timeout ago; notes the input.
    static void StartNewSessionIfNeeded();
    /// Forgets all process state (a new process, in tests).
    static void ResetForTests();

    void Update() override;
    void OnApplicationPause();
    void OnDestroy() override;
    const char* TypeName() const override { return "Analytics"; }

    /// Seconds since 1970 (UTC): the platform's clock, else the system clock.
    static double Now();

private:
    static std::string NewSessionId();
    static bool ErrorsVisible();
    static void SendTokens(const std::vector<struct EventTokenInfo>& table, int count);
    static void CollectAdvertisingIdentifier();
    static void InitFirebase();
    static void InitAdjust();
};

/// 32 lowercase hexadecimal digits from 128 random bits.
std::string RandomHex32(const std::function<std::uint64_t()>& random64);

}  // namespace Quillora
