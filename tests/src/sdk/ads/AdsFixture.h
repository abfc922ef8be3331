#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/core/World.h"
#include "engine/platform/mediation/MediationStandIn.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/sdk/Analytics.h"
#include "src/sdk/DevicePrefs.h"
#include "src/sdk/QuilloraSettings.h"
#include "src/sdk/ads/AdManager.h"
#include "src/sdk/ads/IConsentScreen.h"
#include "src/sdk/ads/MachineLearning.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

/// Stands in for the consent screen: remembers the pages it was asked to show.
struct FakeConsentScreen : engine::Component, Quillora::IConsentScreen {
    // Kept in call order with repeats, so a test can tell a second request from the first.
    std::vector<int> pages;
    void SetPage(int pageNumber) override { pages.push_back(pageNumber); }
};

/// One device and data folder with settings for every ad unit, analytics records captured, and the
/// world's mediation stand-in with short, exact latencies. Frames are a quarter second.
class AdsFixture : public ::testing::Test {
protected:
    // A quarter is exact in binary, so adding up frames gives exactly 0.5 or 1 and latencies end
    // on a predictable frame.
    static constexpr float kFrame = 0.25f;
    static constexpr const char* kDevice = "dev42";

    void SetUp() override {
        engine::PlayerPrefs::Load(dir.path());
        // The volume is static and outlives a test, so it is set here and again in TearDown.
        engine::AudioListener::volume = 1;
        const auto settingsFile = dir.path() / "QuilloraSettings.json";
        WriteFile(settingsFile, R"({
            "LogLevel": "ERROR",
            "ApplovinAndroidSDKKey": "key-1",
            "ApplovinInterstitialAdUnitAndroidId": "inter-1",
            "ApplovinRewardedAdUnitAndroidId": "rewarded-1",
            "ApplovinBannerAdUnitAndroidId": "banner-1",
            "InterstitialReloadAttemptInterval": 1.5,
            "CrossPromoEnabled": true,
            "WatchInterstitialEventsAndroid": [{"count": 3, "adjustToken": "w3", "firebaseToken": "fb_w3"}],
            "RepeatedInterstitialEventsAndroid": {"adjustToken": "wrep", "firebaseToken": ""},
            "ClickRewardedEventsAndroid": [{"count": 1, "adjustToken": "c1", "firebaseToken": "fb_c1"}],
            "WatchRewardedEventsAndroid": [{"count": 1, "adjustToken": "rw1", "firebaseToken": ""}],
            "RepeatedRewardedEventsAndroid": {"adjustToken": "rwrep", "firebaseToken": "fb_rwrep"}
        })");
        Quillora::QuilloraSettings::SetResourcePath(settingsFile);
        auto& p = Quillora::Analytics::platform;
        // The whole platform is replaced first, so that fields not set below have their defaults
        // and not values from an earlier test.
        p = Quillora::AnalyticsPlatform{};
        p.deviceUniqueIdentifier = [] { return std::string(kDevice); };
        p.operatingSystem = [] { return std::string("Android 13"); };
        p.bridgeCall = [this](std::string_view method, const std::string& text) {
            // Only calls of this method are kept, parsed into JSON; other bridge calls are
            // ignored.
            if (method == "addSnowflakeEvent") records.push_back(nlohmann::json::parse(text));
        };
        // A fixed clock makes the time in records and reports predictable: tests can expect
        // 1798020000 s as 1798020000000 ms.
        p.unixTime = [] { return 1798020000.0; };
        p.random64 = [] { return std::uint64_t{0x1234567890abcdefULL}; };
        Quillora::DevicePrefs::SetDeviceIdentifierSource([] { return std::string(kDevice); });
        engine::MediationStandIn::SetConfigPath("");
        world = std::make_unique<engine::World>();
        net = &world->GetSystem<engine::MediationStandIn>();
        // In frames: 2 to initialise, 4 to load, 8 for an ad on screen. Frame counts in the tests
        // are built from these, for example 12 for showing and reloading.
        net->config.initLatency = 0.5f;
        net->config.loadLatency = 1;
        net->config.interstitial.duration = 2;
        net->config.rewarded.duration = 2;
        Quillora::Analytics::Init(*world);
        // Drops whatever initialisation recorded, so that a test's expectations start from an
        // empty list.
        records.clear();
    }

    void TearDown() override {
        // The world goes first, so its components are destroyed while the statics still exist. The
        // platform is replaced too, because its bridge hook captures this fixture and must not
        // outlive it.
        world.reset();
        Quillora::AdManager::ResetForTests();
        Quillora::MachineLearning::ResetForTests();
        Quillora::Analytics::ResetForTests();
        Quillora::QuilloraSettings::ResetForTests();
        Quillora::DevicePrefs::ResetForTests();
        Quillora::Analytics::platform = Quillora::AnalyticsPlatform{};
        engine::AudioListener::volume = 1;
    }

    // Returns the live settings object, so a test can change a value before or after the manager
    // starts.
    Quillora::QuilloraSettings& settings() { return *Quillora::QuilloraSettings::ins(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world->RunFrame(kFrame);
    }
    /// Creates the ad manager after the first scene and waits for the SDK's initialisation (0.5 s).
    Quillora::AdManager& Start() {
        Quillora::AdManager::InitializeAfterLoad(*world);
        Frames(2);
        // Needs automatic initialisation: with ManualAdManagerInit set, the instance stays null
        // here.
        return *Quillora::AdManager::instance;
    }
    /// Starts and waits until both kinds of ad are loaded (1 s more).
    Quillora::AdManager& StartLoaded() {
        Quillora::AdManager& ads = Start();
        Frames(4);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(ads.IsRewardedAdAvailable());
        EXPECT_TRUE(ads.IsInterstitialAvailable());
        return ads;
    }

    std::vector<std::string> Types() const {
        std::vector<std::string> out;
        for (auto& r : records) out.push_back(r["type"]);
        return out;
    }
    std::vector<nlohmann::json> RecordsOfType(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (auto& r : records)
            if (r["type"] == type) out.push_back(r);
        return out;
    }
    int Count(const std::string& operation) const {
        int n = 0;
        // The text must match completely, argument included, so LoadRewardedAd(rewarded-1) does
        // not count loads of another ad unit.
        for (auto& o : net->operations()) n += o == operation ? 1 : 0;
        return n;
    }
    /// Frames run until the stand-in's operation log grows by `operation`; the real time then.
    double TimeOfNext(const std::string& operation, int maxFrames = 100) {
        // The count is taken first, so earlier operations do not satisfy the wait. At least one
        // frame runs; after maxFrames without a match, 25 s by default, the result is -1.
        const int before = Count(operation);
        for (int i = 0; i < maxFrames; ++i) {
            world->RunFrame(kFrame);
            if (Count(operation) > before) return world->time.realtimeSinceStartup;
        }
        return -1;
    }
    /// Installs a consent screen whose object starts inactive.
    void InstallConsentScreen() {
        Quillora::AdManager::consentScreenFactory = [this](engine::World& w) -> engine::GameObject* {
            ++consentScreensMade;
            engine::GameObject& go = w.CreateGameObject("DataCanvas");
            // Inactive at first, so that a test can see the manager activate it.
            go.SetActive(false);
            go.AddComponent<FakeConsentScreen>();
            return &go;
        };
    }
    FakeConsentScreen* consentScreen() {
        // Null when there is no manager, when it holds no panel, or when the panel lacks the
        // component.
        auto* ads = Quillora::AdManager::instance;
        engine::GameObject* panel = ads ? ads->dataPermissionPanel.Get() : nullptr;
        return panel ? panel->GetComponent<FakeConsentScreen>() : nullptr;
    }

    TempDir dir;
    std::unique_ptr<engine::World> world;
    engine::MediationStandIn* net = nullptr;
    std::vector<nlohmann::json> records;
    int consentScreensMade = 0;
};

}  // namespace testsupport
