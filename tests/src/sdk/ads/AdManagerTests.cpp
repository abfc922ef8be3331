#include "src/sdk/ads/AdManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/src/sdk/ads/AdsFixture.h"
#include "tests/support/LogCapture.h"

using namespace Quillora;
using Ops = std::vector<std::string>;
using testsupport::AdsFixture;

namespace {

class AdManagerTest : public AdsFixture {};

}  // namespace

TEST_F(AdManagerTest, WhereConsentDoesNotApplyAdsAreSetUpAtOnceAndTheScreenOpensOnlyOnRequest) {
    InstallConsentScreen();
    int ready = 0;
    struct Counter {
        int* n;
        void Ready() { ++*n; }
    } counter{&ready};
    // Subscribed before the manager exists, so that the event raised during set-up is counted. It
    // must end at 1 although InitializeAfterLoad runs twice.
    AdManager::OnMaxReady.Add(&counter, &Counter::Ready);
    AdManager::InitializeAfterLoad(*world);
    AdManager::InitializeAfterLoad(*world);  // once per process
    ASSERT_NE(world->Find("QuilloraAdManager"), nullptr);
    // No frame has run yet, so these three operations happen inside InitializeAfterLoad itself.
    // Each appears once, which also shows that the second call added nothing.
    EXPECT_EQ(net->operations(), (Ops{"SetSdkKey", "InitializeSdk", "InitializeCrossPromo"}))
        << "nothing is requested before consent";
    // Two frames of 0.25 s reach the 0.5 s initialisation latency. Only then are the first
    // interstitial and rewarded ad requested.
    Frames(2);
    EXPECT_EQ(net->operations(), (Ops{"SetSdkKey", "InitializeSdk", "InitializeCrossPromo",
                                      "LoadInterstitial(inter-1)", "LoadRewardedAd(rewarded-1)"}));
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(AdManager::instance->DoesConsentApply);
    EXPECT_EQ(Types(), (std::vector<std::string>{"admanager_setup"}));
    EXPECT_EQ(consentScreensMade, 0);

    // The page number is passed to the screen unchanged, and the object, which the factory creates
    // inactive, must be activated by this call.
    AdManager::instance->DisplayConsentScreen(2);  // the privacy button
    ASSERT_NE(consentScreen(), nullptr);
    EXPECT_EQ(consentScreen()->pages, (std::vector<int>{2}));
    EXPECT_TRUE(consentScreen()->gameObject().activeSelf());
    AdManager::instance->DisplayConsentScreen(1);
    EXPECT_EQ(consentScreensMade, 1) << "the screen is made once and kept";
    EXPECT_EQ(consentScreen()->pages, (std::vector<int>{2, 1}));
}

// One row of stored answers with its expected outcome. The two integers go into the preferences as
// they are, 0 or 1; `offline` follows the analytics answer, `granted` the advertising answer, and
// `screenShown` is true as soon as either is 0.
struct ConsentCase {
    int analytics, advertising;
    bool offline, granted, screenShown;
};
// GoogleTest finds this overload by argument-dependent lookup and prints it for a failing row
// instead of the raw bytes of the struct.
void PrintTo(const ConsentCase& c, std::ostream* os) {
    *os << "analytics " << c.analytics << ", advertising " << c.advertising;
}

class ConsentTest : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, StoredAnswersAreAppliedBeforeTheFirstRequestAndAMissingOneIsAskedAgain) {
    const ConsentCase c = GetParam();
    // Both answers are written before Start because consent is settled within its two frames;
    // written later they would miss the first requests.
    DevicePrefs::SetInt("AnalyticConsent", c.analytics);
    DevicePrefs::SetInt("AdvertisingConsent", c.advertising);
    net->config.consentDialogState = 1;
    InstallConsentScreen();
    Start();
    EXPECT_TRUE(AdManager::instance->DoesConsentApply);
    EXPECT_EQ(Analytics::attribution.offline, c.offline);
    // The consent call must stand between initialisation and the two loads, so the whole list is
    // compared in order and not just searched for the call.
    const std::string consent = c.granted ? "SetHasUserConsent(true)" : "SetHasUserConsent(false)";
    EXPECT_EQ(net->operations(), (Ops{"SetSdkKey", "InitializeSdk", "InitializeCrossPromo", consent,
                                      "LoadInterstitial(inter-1)", "LoadRewardedAd(rewarded-1)"}));
    EXPECT_EQ(Types(), (std::vector<std::string>{"admanager_consentscreendispatched",
                                                 "admanager_setuserconsent", "admanager_setup"}));
    EXPECT_EQ(RecordsOfType("admanager_setuserconsent")[0]["granted"], c.granted);
    if (c.screenShown) {
        // Page 0 is the one requested at start-up; the privacy button in the first test asks for
        // page 2.
        ASSERT_NE(consentScreen(), nullptr);
        EXPECT_EQ(consentScreen()->pages, (std::vector<int>{0}));
    } else {
        EXPECT_EQ(consentScreensMade, 0);
    }
}

// All four combinations. For example {1, 0} keeps attribution online, passes false to the ad
// network and still opens the screen, because one answer is 0. Only {1, 1} starts without asking.
INSTANTIATE_TEST_SUITE_P(StoredAnswers, ConsentTest,
                         ::testing::Values(ConsentCase{0, 0, true, false, true},
                                           ConsentCase{1, 0, false, false, true},
                                           ConsentCase{0, 1, true, true, true},
                                           ConsentCase{1, 1, false, true, false}));

TEST_F(AdManagerTest, WithoutAConsentScreenTheRequestIsAnErrorAndAdsUseTheStoredAnswer) {
    testsupport::LogCapture log;
    net->config.consentDialogState = 1;
    // InstallConsentScreen is not called here, so the manager has no factory to build a screen
    // from. It must log that and carry on, since the rewarded load below is still expected.
    Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no consent screen (DataCanvas) is installed; page 0"));
    EXPECT_EQ(net->hasUserConsent(), false);
    EXPECT_EQ(Count("LoadRewardedAd(rewarded-1)"), 1);

    // This factory does return an object, but without a component that implements IConsentScreen,
    // which leads to the second, different error.
    AdManager::consentScreenFactory = [](engine::World& w) { return &w.CreateGameObject("DataCanvas"); };
    AdManager::instance->DisplayConsentScreen(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no consent screen component; page 2"));
}

TEST_F(AdManagerTest, EditorTestingTurnsConsentOnOnlyInTheEditor) {
    testsupport::LogCapture log;
    settings().GDPRTestEnabled = true;
    Start();
    EXPECT_FALSE(AdManager::instance->DoesConsentApply) << "a device ignores the editor switch";
    // Initialisation happens once per process, so the statics are reset and the old object
    // destroyed before the second Start. Otherwise no new manager would evaluate the editor flag.
    AdManager::ResetForTests();
    world->Destroy(world->Find("QuilloraAdManager"));
    Frames(1);
    Analytics::platform.isEditor = true;
    Start();
    EXPECT_TRUE(AdManager::instance->DoesConsentApply);
}

TEST_F(AdManagerTest, CallbacksAreSubscribedOnceWhateverTheNumberOfSetUpsShowsAndSceneLoads) {
    // The scene's content does not matter; it has to be registered so that LoadScene can replace
    // the current scene while the manager lives on.
    world->sceneManager().RegisterScene("level", [](engine::Scene&) {});
    AdManager& ads = StartLoaded();
    for (int i = 0; i < 3; ++i) ads.SetHasUserConsent(true);  // every confirmation on the consent screen
    for (int i = 0; i < 2; ++i) {
        ads.ShowInterstitialAd("level_end");
        // Twelve frames are 3 s: 2 s for the ad on screen and 1 s to load the next one, so the
        // second round has an ad to show.
        Frames(12);
        world->sceneManager().LoadScene("level");
        Frames(1);
    }
    EXPECT_EQ(AdManager::instance, &ads) << "the manager survives scene loads";
    // Consent was confirmed three times, two ads were shown and two scenes loaded. A count above 1
    // would mean that one of these paths subscribes again, and each ad event would then be handled
    // more than once.
    EXPECT_EQ(net->callbacks.interstitial.onHidden.Count(), 1u);
    EXPECT_EQ(net->callbacks.rewarded.onHidden.Count(), 1u);
    EXPECT_EQ(net->callbacks.onRewardReceived.Count(), 1u);
    EXPECT_EQ(net->callbacks.interstitial.onRevenuePaid.Count(), 1u);
    EXPECT_EQ(net->callbacks.onSdkInitialized.Count(), 1u);
    // Two shows give exactly two records; a doubled handler would show up here as four.
    EXPECT_EQ(RecordsOfType("ad_displayed").size(), 2u);
}

TEST_F(AdManagerTest, ManualInitialisationLeavesTheInstanceToTheGame) {
    settings().ManualAdManagerInit = true;
    // With manual initialisation this call neither creates an instance nor touches the ad network.
    AdManager::InitializeAfterLoad(*world);
    EXPECT_EQ(AdManager::instance, nullptr);
    EXPECT_TRUE(net->operations().empty());
    // The first call to Instance creates the manager and starts the SDK, the second returns the
    // same object. The operation list without repeats confirms that.
    AdManager& ads = AdManager::Instance(*world);
    EXPECT_EQ(&AdManager::Instance(*world), &ads);
    EXPECT_EQ(net->operations(), (Ops{"SetSdkKey", "InitializeSdk", "InitializeCrossPromo"}));
}

TEST_F(AdManagerTest, ACustomAdUnitIsLoadedAtOnceOnceAdsAreSetUp) {
    AdManager& ads = Start();
    // No frame runs between setting the delegate and the check, so the load must be requested from
    // within the setter, without waiting for the next reload.
    ads.SetRewardedCustomAdUnitDelegate([] { return std::string("rewarded-custom"); });
    EXPECT_EQ(net->operations().back(), "LoadRewardedAd(rewarded-custom)");
    EXPECT_EQ(ads.GetRewardedAdUnitId(), "rewarded-custom");
    EXPECT_EQ(ads.GetBannerAdUnitId(), "banner-1");
}

TEST_F(AdManagerTest, AnEmptyAdUnitIsNeverLoadedOrShown) {
    // The ids are emptied before Start, because the first loads are requested during it.
    settings().ApplovinRewardedAdUnitAndroidId = "";
    settings().ApplovinBannerAdUnitAndroidId = "";
    AdManager& ads = Start();
    Frames(4);
    EXPECT_EQ(Count("LoadRewardedAd()"), 0);
    EXPECT_FALSE(ads.IsRewardedAdAvailable());
    bool called = false;
    // Both callbacks set the same flag, so the check below fails whichever of them is called. A
    // show without an ad unit ends without telling the caller.
    ads.ShowRewardedAd(
        "extra_money", [&](bool) { called = true; }, [&] { called = true; });
    ads.InitializeBanner({0, 0, 0, 0}, engine::BannerPosition::BottomCenter);
    ads.ShowBanner();
    Frames(4);
    EXPECT_FALSE(called);
    EXPECT_FALSE(net->banner().created);
    // The time scale is still 1, so the refused show has not left the game paused.
    EXPECT_EQ(world->time.timeScale(), 1.f);
    EXPECT_TRUE(RecordsOfType("ad_starting").empty());
}

TEST_F(AdManagerTest, ABannerAskedForBeforeConsentWaitsForItThenShowsAndHides) {
    AdManager::InitializeAfterLoad(*world);
    AdManager& ads = *AdManager::instance;
    std::vector<bool> visibility;
    struct Listener {
        std::vector<bool>* out;
        void Changed(bool v) { out->push_back(v); }
    } listener{&visibility};
    AdManager::OnBannerVisibilityChanged.Add(&listener, &Listener::Changed);
    // Both banner calls come before the first frame, when the SDK is not yet initialised. The
    // manager has to remember the request and its arguments and carry it out after set-up, two
    // frames later.
    ads.InitializeBanner({1, 1, 1, 1}, engine::BannerPosition::BottomCenter);
    ads.ShowBanner();
    EXPECT_EQ(Count("CreateBanner(banner-1)"), 0) << "no request before consent";
    Frames(2);
    EXPECT_TRUE(net->banner().visible);
    EXPECT_EQ(net->banner().position, engine::BannerPosition::BottomCenter);
    EXPECT_EQ(net->banner().backgroundColor[0], 1.f);
    ads.HideBanner();
    EXPECT_FALSE(net->banner().visible);
    // One event for showing and one for hiding. The early ShowBanner call must not raise an event
    // of its own while nothing is visible.
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
    const auto displayed = RecordsOfType("ad_displayed");
    ASSERT_EQ(displayed.size(), 1u);
    EXPECT_EQ(displayed[0]["ad_type"], "BANNER");
    EXPECT_EQ(displayed[0]["ad_source"], "banner");
}

TEST_F(AdManagerTest, EveryRevenuePaymentReachesAnalyticsAndTheAttributionService) {
    testsupport::LogCapture log;
    // An interval far longer than the few frames run here keeps the banner from refreshing, so it
    // pays once and the total below stays at 2.
    net->config.bannerRefreshInterval = 100;
    // 0.5 has an exact binary form, so it survives any float conversion and can be compared for
    // equality and as the text 0.500000.
    net->config.rewarded.revenue = 0.5;
    AdManager& ads = StartLoaded();
    ads.InitializeBanner({0, 0, 0, 0}, engine::BannerPosition::BottomCenter);
    ads.ShowBanner();
    ads.ShowRewardedAd("extra_money");
    Frames(2);
    std::map<std::string, nlohmann::json> byType;
    // A later record replaces an earlier one of the same type, so the size proves only that both
    // types occurred. Duplicates are caught by the count of logged events further down.
    for (const auto& r : RecordsOfType("ad_revenue")) byType[r["ad_type"]] = r;
    ASSERT_EQ(byType.size(), 2u);
    EXPECT_EQ(byType["BANNER"]["ad_unit"], "banner-1");
    EXPECT_EQ(byType["REWARDED"]["ad_unit"], "rewarded-1");
    EXPECT_EQ(byType["REWARDED"]["ad_network"], "StandInNetwork");
    EXPECT_EQ(byType["REWARDED"]["ad_revenue"], 0.5);
    EXPECT_EQ(std::count(Analytics::analyticsService.loggedEvents.begin(),
                         Analytics::analyticsService.loggedEvents.end(), std::string("ad_revenue")),
              2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "Attribution: ad revenue 0.500000 from applovin_max_sdk / StandInNetwork"));
}

TEST_F(AdManagerTest, MilestonesFireAtTheirCountAndRepeatedEventsEveryTime) {
    AdManager& ads = StartLoaded();
    for (int view = 1; view <= 4; ++view) {
        // Cleared on each round, so that the lists hold the events of this view alone.
        Analytics::attribution.trackedEvents.clear();
        Analytics::analyticsService.loggedEvents.clear();
        ads.ShowInterstitialAd("level_end");
        Frames(12);  // shown, closed and loaded again
        ASSERT_TRUE(ads.IsInterstitialAvailable());
        const auto& tokens = Analytics::attribution.trackedEvents;
        // The fixture configures a milestone at 3 watched interstitials. View 3 sends the repeated
        // token first and the milestone after it; view 4 sends only the repeated one again, so a
        // milestone fires when the count is equal, not from then on.
        if (view == 3) {
            EXPECT_EQ(tokens, (std::vector<std::string>{"wrep", "w3"}));
            EXPECT_EQ(Analytics::analyticsService.loggedEvents,
                      (std::vector<std::string>{"fb_w3", "ad_revenue"}));
        } else {
            EXPECT_EQ(tokens, (std::vector<std::string>{"wrep"})) << "view " << view;
        }
    }
    EXPECT_EQ(DevicePrefs::GetInt("ql_watch_inter"), 4);

    Analytics::attribution.trackedEvents.clear();
    ads.ShowRewardedAd("extra_money");
    Frames(1);
    // The ad must be on screen to be clicked, hence the frame before. The first click reaches the
    // milestone at 1 and sends c1; the second raises the stored count to 2 and sends nothing.
    net->ClickCurrentAd();
    net->ClickCurrentAd();
    Frames(12);
    EXPECT_EQ(DevicePrefs::GetInt("ql_click_rewarded"), 2);
    EXPECT_EQ(DevicePrefs::GetInt("ql_watch_rewarded"), 1);
    // The watch tokens follow the click token, so the view is counted after the clicks and not
    // when the ad opens.
    EXPECT_EQ(Analytics::attribution.trackedEvents, (std::vector<std::string>{"c1", "rwrep", "rw1"}));
}

TEST_F(AdManagerTest, TheCrossPromotionRectangleFollowsItsRectangleAndGivesWayToTheConsentScreen) {
    testsupport::LogCapture log;
    AdManager& ads = Start();
    // Display 1080 x 2340: a 432-point square whose top-left corner is 108 points in and 234 down.
    ads.ShowCrossPromo(glm::vec2(108, 2106), glm::vec2(540, 1674), 15);
    // Left is 108 / 1080 = 10 percent. World y grows upwards, so top is (2340 - 2106) / 2340 = 10
    // percent. Width is 432 / 1080 = 40 percent.
    ASSERT_TRUE(net->crossPromo().visible);
    EXPECT_FLOAT_EQ(net->crossPromo().xPercent, 10);
    EXPECT_FLOAT_EQ(net->crossPromo().yPercent, 10);
    EXPECT_FLOAT_EQ(net->crossPromo().widthPercent, 40);
    // The height is also taken against the display width, 432 / 1080 = 40; against the height of
    // 2340 it would be about 18. The rotation changes sign on its way to the network.
    EXPECT_FLOAT_EQ(net->crossPromo().heightPercent, 40);
    EXPECT_FLOAT_EQ(net->crossPromo().rotation, -15);
    // The visible rectangle has subscribed to the consent event, which is how it learns that it
    // must give way.
    EXPECT_EQ(AdManager::OnConsentScreenVisibilityChanged.Count(), 1u);

    AdManager::ConsentScreenVisibilityChanged(true);
    EXPECT_FALSE(net->crossPromo().visible);
    EXPECT_FALSE(ads.isCrossPromoVisible);
    EXPECT_EQ(AdManager::OnConsentScreenVisibilityChanged.Count(), 0u) << "its handlers leave with it";
    ads.ShowCrossPromo(10, 10, 40, 40, 0);
    EXPECT_FALSE(net->crossPromo().visible) << "not over the consent screen";
    // The flag is cleared again so that the next refusal can only come from the dimensions.
    AdManager::ConsentScreenVisibilityChanged(false);

    // A left edge of -50 lies outside the display. The call is refused with a warning and is not
    // clamped to the edge.
    ads.ShowCrossPromo(glm::vec2(-50, 2106), glm::vec2(540, 1674), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Invalid cross promo dimensions"));
    EXPECT_FALSE(net->crossPromo().visible);

    // Turned off while the manager is running: the setting is read on each call, and both showing
    // and hiding answer with a warning.
    settings().CrossPromoEnabled = false;
    ads.ShowCrossPromo(10, 10, 40, 40, 0);
    ads.HideCrossPromo();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "ShowCrossPromo:: Cross Promo is not enabled in Quillora Settings!"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "HideCrossPromo:: Cross Promo is not enabled in Quillora Settings!"));
    EXPECT_FALSE(net->crossPromo().visible);
}

TEST_F(AdManagerTest, ConsentVisibilityIsRaisedThenStored) {
    std::vector<std::string> seen;
    struct Listener {
        std::vector<std::string>* out;
        // Reads the static during the callback to record whether it has already been updated.
        void Screen(bool v) {
            out->push_back(std::string("screen ") + (v ? "1" : "0") + " stored " +
                           (AdManager::isConsentScreenVisibile ? "1" : "0"));
        }
        void Warning(bool v) { out->push_back(std::string("warning ") + (v ? "1" : "0")); }
    } listener{&seen};
    AdManager::OnConsentScreenVisibilityChanged.Add(&listener, &Listener::Screen);
    AdManager::OnConsentWarningVisibilityChanged.Add(&listener, &Listener::Warning);
    AdManager::ConsentScreenVisibilityChanged(true);
    AdManager::ConsentWarningVisibilityChanged(true);
    // The argument says 1 while the stored flag still says 0, so a handler has to use its
    // argument. The flag is correct only after the event has returned.
    EXPECT_EQ(seen, (std::vector<std::string>{"screen 1 stored 0", "warning 1"}));
    EXPECT_TRUE(AdManager::isConsentScreenVisibile);
    EXPECT_TRUE(AdManager::isConsentWarningVisibile);
}
