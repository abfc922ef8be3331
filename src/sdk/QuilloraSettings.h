#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/sdk/ABTest.h"
#include "src/sdk/AnalyticsTypes.h"

namespace Quillora {

/// A milestone of the attribution and analytics services.
struct EventTokenInfo {
    int count = 0;
    std::string adjustToken;
    std::string firebaseToken;
};

/// Tokens sent on every occurrence.
struct RepeatedEventTokenInfo {
    std::string adjustToken;
    std::string firebaseToken;
};

/// The SDK's settings asset, loaded once on first use of ins().
struct QuilloraSettings {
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
    std::optional<RepeatedEventTokenInfo> RepeatedInterstitialEventsiOS, RepeatedRewardedEventsiOS;
    std::vector<EventTokenInfo> ClickInterstitialEventsiOS, WatchInterstitialEventsiOS, ClickRewardedEventsiOS,
        WatchRewardedEventsiOS, LevelAchievedEventsiOS, RetentionEventsiOS;
    std::optional<RepeatedEventTokenInfo> RepeatedInterstitialEventsAndroid, RepeatedRewardedEventsAndroid;
    std::vector<EventTokenInfo> ClickInterstitialEventsAndroid, WatchInterstitialEventsAndroid,
        ClickRewardedEventsAndroid, WatchRewardedEventsAndroid, LevelAchievedEventsAndroid, RetentionEventsAndroid;
    /// Where the Android-side library uploads each endpoint's records (deployment settings).
    std::string BigqueryCollectionUrl = "http://127.0.0.1:8765/event";
    std::string SnowflakeCollectionUrl = "http://127.0.0.1:8765/event";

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
};

}  // namespace Quillora
