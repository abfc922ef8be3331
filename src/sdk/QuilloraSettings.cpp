/*
 * Loads the SDK's settings from a JSON file and shares one instance through ins(). The first call
 * reads the file, Parse fills a default-built object through the fields named in Describe, and the
 * result is kept in a function-local state. A failed attempt is remembered too, so the file is not
 * read again until SetResourcePath or ResetForTests clears that mark. RegisterQuilloraTypes must
 * list the settings type and its nested records for the type registry.
 */
#include "src/sdk/QuilloraSettings.h"

#include <fstream>
#include <sstream>

#include "engine/serial/DataAsset.h"

#include "engine/core/Debug.h"

namespace Quillora {
namespace {


// The attempted flag is separate from the pointer because a null pointer alone cannot tell "not
// tried yet" from "tried and failed".
struct State {
    std::filesystem::path path = "content/config/QuilloraSettings.json";
    std::unique_ptr<QuilloraSettings> settings;
    bool attempted = false;
};
State& GetState() {
    // Built on first call, so it is ready even when another file's static initialiser asks for the
    // settings.
    static State state;
    return state;
}

}  // namespace

std::unique_ptr<QuilloraSettings> QuilloraSettings::Parse(const std::string& text, const std::string& origin) {
    // Starts from the member initialisers in the header, which is why a field that is absent or
    // fails to read still has a usable value.
    auto s = std::make_unique<QuilloraSettings>();
    // Not strict: a newer settings file may carry fields this build does not know.
    engine::ReadReport report = engine::ReadDataText(text, *s, origin, false);
    for (const auto& e : report.errors) {
        // An empty pointer means the error concerns the document as a whole and not one field, so
        // there is nothing worth keeping and the caller gets null. Errors with a pointer cost only
        // that field, and the loop goes on to report the rest.
        if (e.pointer.empty()) {
            engine::Debug::LogError("QuilloraSettings: " + e.Text());
            return nullptr;
        }
        engine::Debug::LogWarning("QuilloraSettings: " + e.Text() + "; default kept");
    }
    return s;
}

// The strings are the keys looked up in the settings file. They must match it exactly: because
// reading is not strict, a key renamed on one side only is passed over and the default stays in
// force.
void QuilloraSettings::Describe(engine::Fields& f) {
    f.Field("packageAutoUpdate", &QuilloraSettings::packageAutoUpdate);
    f.Field("ApplicationID", &QuilloraSettings::ApplicationID);
    f.Field("CrossPromoEnabled", &QuilloraSettings::CrossPromoEnabled);
    f.Field("ManualAdManagerInit", &QuilloraSettings::ManualAdManagerInit);
    f.Field("InterstitialReloadAttemptInterval", &QuilloraSettings::InterstitialReloadAttemptInterval);
    f.Field("GameLogo", &QuilloraSettings::GameLogo);
    f.Field("GDPRBannerPosY", &QuilloraSettings::GDPRBannerPosY);
    f.Field("GDPRBannerAnchorY", &QuilloraSettings::GDPRBannerAnchorY);
    f.Field("GDPRTestEnabled", &QuilloraSettings::GDPRTestEnabled);
    f.Field("PushInterval", &QuilloraSettings::PushInterval);
    f.Field("LogLevel", &QuilloraSettings::LogLevel);
    f.Field("ABTestElements", &QuilloraSettings::ABTestElements);
    f.Field("ExperimentElements", &QuilloraSettings::ExperimentElements);
    f.Field("ApplovinAndroidSDKKey", &QuilloraSettings::ApplovinAndroidSDKKey);
    f.Field("ApploviniOSSDKKey", &QuilloraSettings::ApploviniOSSDKKey);
    f.Field("ApplovinInterstitialAdUnitIOSId", &QuilloraSettings::ApplovinInterstitialAdUnitIOSId);
    f.Field("ApplovinRewardedAdUnitIOSId", &QuilloraSettings::ApplovinRewardedAdUnitIOSId);
    f.Field("ApplovinBannerAdUnitIOSId", &QuilloraSettings::ApplovinBannerAdUnitIOSId);
    f.Field("ApplovinInterstitialAdUnitAndroidId", &QuilloraSettings::ApplovinInterstitialAdUnitAndroidId);
    f.Field("ApplovinRewardedAdUnitAndroidId", &QuilloraSettings::ApplovinRewardedAdUnitAndroidId);
    f.Field("ApplovinBannerAdUnitAndroidId", &QuilloraSettings::ApplovinBannerAdUnitAndroidId);
    f.Field("AdjustAndroidToken", &QuilloraSettings::AdjustAndroidToken);
    f.Field("AdjustIOSToken", &QuilloraSettings::AdjustIOSToken);
    f.Field("NotificationsEnabled", &QuilloraSettings::NotificationsEnabled);
    f.Field("NotificationTitle", &QuilloraSettings::NotificationTitle);
    f.Field("NotificationMessage", &QuilloraSettings::NotificationMessage);
    // From here the event tables come in two matching sets, iOS first and Android after. A new
    // kind of event needs a member and a line in both.
    f.Field("RepeatedInterstitialEventsiOS", &QuilloraSettings::RepeatedInterstitialEventsiOS);
    f.Field("RepeatedRewardedEventsiOS", &QuilloraSettings::RepeatedRewardedEventsiOS);
    f.Field("ClickInterstitialEventsiOS", &QuilloraSettings::ClickInterstitialEventsiOS);
    f.Field("WatchInterstitialEventsiOS", &QuilloraSettings::WatchInterstitialEventsiOS);
    f.Field("ClickRewardedEventsiOS", &QuilloraSettings::ClickRewardedEventsiOS);
    f.Field("WatchRewardedEventsiOS", &QuilloraSettings::WatchRewardedEventsiOS);
    f.Field("LevelAchievedEventsiOS", &QuilloraSettings::LevelAchievedEventsiOS);
    f.Field("RetentionEventsiOS", &QuilloraSettings::RetentionEventsiOS);
    f.Field("RepeatedInterstitialEventsAndroid", &QuilloraSettings::RepeatedInterstitialEventsAndroid);
    f.Field("RepeatedRewardedEventsAndroid", &QuilloraSettings::RepeatedRewardedEventsAndroid);
    f.Field("ClickInterstitialEventsAndroid", &QuilloraSettings::ClickInterstitialEventsAndroid);
    f.Field("WatchInterstitialEventsAndroid", &QuilloraSettings::WatchInterstitialEventsAndroid);
    f.Field("ClickRewardedEventsAndroid", &QuilloraSettings::ClickRewardedEventsAndroid);
    f.Field("WatchRewardedEventsAndroid", &QuilloraSettings::WatchRewardedEventsAndroid);
    f.Field("LevelAchievedEventsAndroid", &QuilloraSettings::LevelAchievedEventsAndroid);
    f.Field("RetentionEventsAndroid", &QuilloraSettings::RetentionEventsAndroid);
    f.Field("BigqueryCollectionUrl", &QuilloraSettings::BigqueryCollectionUrl);
    f.Field("SnowflakeCollectionUrl", &QuilloraSettings::SnowflakeCollectionUrl);
    f.Field("PredictionServiceUrl", &QuilloraSettings::PredictionServiceUrl);
}

// Covers the types that appear inside the settings' lists as well as the settings themselves.
void RegisterQuilloraTypes(engine::TypeRegistry& registry) {
    registry.Add<QuilloraSettings>();
    registry.Add<ABTestElement>();
    registry.Add<ExperimentElement>();
    registry.Add<EventTokenInfo>();
    registry.Add<RepeatedEventTokenInfo>();
}

QuilloraSettings* QuilloraSettings::ins() {
    State& st = GetState();
    if (!st.attempted) {
        // Set before the file is opened, so a missing or unreadable file also counts as the one
        // attempt.
        st.attempted = true;
        // Binary mode hands the bytes to the parser unchanged, without newline translation.
        std::ifstream in(st.path, std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            st.settings = Parse(text.str(), st.path.string());
        }
    }
    // Outside the attempt block, so each call made while no settings are loaded logs the line
    // again, not just the first.
    if (!st.settings) engine::Debug::LogError("QuilloraSettings:null");
    // The state keeps ownership. Callers must not delete the pointer, and it dangles after
    // SetResourcePath or ResetForTests.
    return st.settings.get();
}

// Only marks the new file for loading; it is read at the next ins() call. Settings from the old
// path are destroyed here, even if the path is the same.
void QuilloraSettings::SetResourcePath(std::filesystem::path path) {
    State& st = GetState();
    st.path = std::move(path);
    st.attempted = false;
    st.settings.reset();
}

// Keeps the current path, so the next ins() call reads the same file afresh.
void QuilloraSettings::ResetForTests() {
    GetState().attempted = false;
    GetState().settings.reset();
}

}  // namespace Quillora
