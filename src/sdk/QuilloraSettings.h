#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/sdk/ABTest.h"
#include "engine/serial/Fields.h"
#include "engine/serial/TypeRegistry.h"
#include "src/sdk/AnalyticsTypes.h"

namespace Quillora {

/// A milestone of the attribution and analytics services.
struct EventTokenInfo {
    PRIMAL_TYPE_NAME(EventTokenInfo);
    int count = 0;
    std::string adjustToken;
    std::string firebaseToken;
    static void Describe(engine::Fields& f) {
        f.Field("count", &EventTokenInfo::count);
        f.Field("adjustToken", &EventTokenInfo::adjustToken);
        f.Field("firebaseToken", &EventTokenInfo::firebaseToken);
    }
};

/// Tokens sent on every occurrence; both empty means none.
struct RepeatedEventTokenInfo {
    PRIMAL_TYPE_NAME(RepeatedEventTokenInfo);
    std::string adjustToken;
    std::string firebaseToken;
    bool empty() const { return adjustToken.empty() && firebaseToken.empty(); }
    static void Describe(engine::Fields& f) {
        f.Field("adjustToken", &RepeatedEventTokenInfo::adjustToken);
        f.Field("firebaseToken", &RepeatedEventTokenInfo::firebaseToken);
    }
};

/// The SDK's settings asset, loaded once on first use of ins().
struct QuilloraSettings {
    PRIMAL_TYPE_NAME(QuilloraSettings);
    bool packageAutoUpdate = true;
    int ApplicationID = 0;
    bool CrossPromoEnabled = false;
    bool ManualAdManagerInit = false;
    float InterstitialReloadAttemptInterval = 0;
    std::string GameLogo;
    float GDPRBannerPosY = 0;
    float GDPRBannerAnchorY = 0;
    bool GDPRTestEnabled = false;
    float PushInterval = 0;
    Quillora::LogLevel LogLevel = Quillora::LogLevel::DEBUG;
    std::vector<ABTestElement> ABTestElements;
    std::vector<ExperimentElement> ExperimentElements;
    std::string ApplovinAndroidSDKKey, ApploviniOSSDKKey;
    std::string ApplovinInterstitialAdUnitIOSId, ApplovinRewardedAdUnitIOSId, ApplovinBannerAdUnitIOSId;
    std::string ApplovinInterstitialAdUnitAndroidId, ApplovinRewardedAdUnitAndroidId, ApplovinBannerAdUnitAndroidId;
    std::string AdjustAndroidToken, AdjustIOSToken;
    bool NotificationsEnabled = true;
    std::string NotificationTitle = "We missed you!";
    std::string NotificationMessage = "Isn't it the perfect time for a little more?";
    RepeatedEventTokenInfo RepeatedInterstitialEventsiOS, RepeatedRewardedEventsiOS;
    std::vector<EventTokenInfo> ClickInterstitialEventsiOS, WatchInterstitialEventsiOS, ClickRewardedEventsiOS,
        WatchRewardedEventsiOS, LevelAchievedEventsiOS, RetentionEventsiOS;
    RepeatedEventTokenInfo RepeatedInterstitialEventsAndroid, RepeatedRewardedEventsAndroid;
    std::vector<EventTokenInfo> ClickInterstitialEventsAndroid, WatchInterstitialEventsAndroid,
        ClickRewardedEventsAndroid, WatchRewardedEventsAndroid, LevelAchievedEventsAndroid, RetentionEventsAndroid;
    /// Where the Android-side library uploads each endpoint's records (deployment settings).
    std::string BigqueryCollectionUrl = "http://127.0.0.1:8765/event";
    std::string SnowflakeCollectionUrl = "http://127.0.0.1:8765/event";
    /// Base address of the revenue prediction service ("/ml_features", "/ml_revenue" are added).
    std::string PredictionServiceUrl = "http://127.0.0.1:8766";

    void Reset() { ManualAdManagerInit = false; }

    /// The settings, loaded on first use from the resource; null (after the error line
    /// "QuilloraSettings:null") when it cannot be loaded.
    static QuilloraSettings* ins();
    /// The file the resource "QuilloraSettings" is read from (set by the program at start-up).
    static void SetResourcePath(std::filesystem::path path);
    /// Parses a settings document; a field of the wrong type is reported and keeps its default.
    static std::unique_ptr<QuilloraSettings> Parse(const std::string& text, const std::string& origin);
    /// Forgets the loaded settings (tests).
    static void ResetForTests();
    static void Describe(engine::Fields& f);
};

/// Registers the SDK's content types (the settings asset and its records).
void RegisterQuilloraTypes(engine::TypeRegistry& registry);

}  // namespace Quillora
