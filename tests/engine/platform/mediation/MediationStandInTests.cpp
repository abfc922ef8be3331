#include "engine/platform/mediation/MediationStandIn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Quarter seconds add up exactly, so deadlines fall on known frames.
constexpr float kFrame = 0.25f;

/// Writes every callback as "<real time> <what> <unit>[ <detail>]".
struct Recorder {
    World& world;
    std::vector<std::string> lines;

    // An empty detail adds no trailing space, but an empty unit still leaves its separator, so a
    // failure without a unit has two spaces in a row.
    void Add(const std::string& what, const std::string& unit, const std::string& detail = {}) {
        char time[16];
        std::snprintf(time, sizeof time, "%.2f", world.time.realtimeSinceStartup);
        lines.push_back(std::string(time) + " " + what + " " + unit + (detail.empty() ? "" : " " + detail));
    }
    // The handlers keep this and the kind pointer, so the recorder must stay at its address once
    // subscribed and kind must outlive the subscription; the callers pass string literals.
    void Subscribe(FullScreenAdCallbacks& c, const char* kind) {
        using Info = const MediationAdInfo&;
        using Error = const MediationError&;
        auto name = [](const char* k, const char* what) { return std::string(k) + "." + what; };
        c.onLoaded.Add(this, [this, kind, name](const std::string& u, Info i) {
            Add(name(kind, "loaded"), u, i.networkName);
        });
        c.onLoadFailed.Add(this, [this, kind, name](const std::string& u, Error e) {
            Add(name(kind, "loadFailed"), u, ToString(e.code));
        });
        c.onDisplayed.Add(
            this, [this, kind, name](const std::string& u, Info) { Add(name(kind, "displayed"), u); });
        c.onDisplayFailed.Add(this, [this, kind, name](const std::string& u, Error e, Info) {
            Add(name(kind, "displayFailed"), u, ToString(e.code));
        });
        c.onClicked.Add(this,
                        [this, kind, name](const std::string& u, Info) { Add(name(kind, "clicked"), u); });
        c.onHidden.Add(this,
                       [this, kind, name](const std::string& u, Info) { Add(name(kind, "hidden"), u); });
        c.onRevenuePaid.Add(this, [this, kind, name](const std::string& u, Info i) {
            Add(name(kind, "revenue"), u, std::to_string(i.revenue));
        });
    }
    void Subscribe(MediationCallbacks& c) {
        c.onSdkInitialized.Add(this, [this](const MediationSdkConfiguration& cfg) {
            Add("initialized", "-", std::to_string(cfg.consentDialogState));
        });
        Subscribe(c.interstitial, "inter");
        Subscribe(c.rewarded, "rewarded");
        c.onRewardReceived.Add(this, [this](const std::string& u, const MediationReward&,
                                            const MediationAdInfo&) { Add("reward", u); });
        c.onBannerRevenuePaid.Add(
            this, [this](const std::string& u, const MediationAdInfo&) { Add("banner.revenue", u); });
    }
};

class MediationStandInTest : public ::testing::Test {
protected:
    MediationStandInTest() {
        MediationStandIn::SetConfigPath("");  // built-in behaviour, whatever the content folder holds
        net = &world.GetSystem<MediationStandIn>();
        // Both latencies are whole numbers of frames, 0.5 being two and 1 being four. Initialise
        // and LoadAndShowRewarded run exactly that many, so changing either value means changing
        // those counts and the expected times.
        net->config.initLatency = 0.5f;
        net->config.loadLatency = 1.f;
        recorder.Subscribe(net->callbacks);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.RunFrame(kFrame);
    }
    // Sets the key before initialising, since initialisation is refused without one. Called first
    // in a test, it leaves the clock at 0.50 and the log empty.
    void Initialise() {
        net->SetSdkKey("key");
        net->InitializeSdk();
        Frames(2);
        recorder.lines.clear();
    }
    /// Loads and shows an advertisement of the unit; the log then starts at the show.
    void LoadAndShowRewarded(const std::string& unit = "r1") {
        net->LoadRewardedAd(unit);
        Frames(4);
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(net->IsRewardedAdReady(unit));
        // Clearing before the show drops the loaded line. After a fresh Initialise the show
        // happens at 1.50 and its first callbacks carry 1.75, the next frame.
        recorder.lines.clear();
        net->ShowRewardedAd(unit);
    }
    std::vector<std::string> Lines() const { return recorder.lines; }

    // Members are built in the order declared, so world exists before the recorder binds to it and
    // is destroyed after it.
    World world;
    MediationStandIn* net = nullptr;
    Recorder recorder{world, {}};
};

}  // namespace

TEST_F(MediationStandInTest, InitialisesAfterTheLatencyAndReportsTheConsentState) {
    net->config.consentDialogState = 1;
    net->SetSdkKey("key");
    net->InitializeSdk();
    // One frame reaches 0.25, still short of the 0.5 latency; the second reaches it exactly.
    Frames(1);
    EXPECT_FALSE(net->IsInitialized());
    Frames(1);
    EXPECT_TRUE(net->IsInitialized());
    EXPECT_EQ(Lines(), (Log{"0.50 initialized - 1"}));
}

TEST_F(MediationStandInTest, WithoutAKeyItNeverInitialisesAndSaysWhy) {
    testsupport::LogCapture log;
    net->InitializeSdk();
    // Eight frames are four times the latency, so the silence cannot be a matter of waiting too
    // briefly.
    Frames(8);
    EXPECT_FALSE(net->IsInitialized());
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "without an SDK key"));
}

TEST_F(MediationStandInTest, LoadsTakeTheLatencyAndFillByTheInjectedGenerator) {
    // The failure of this load arrives during Initialise, which then clears the log, so it does
    // not appear in the expected lines.
    net->LoadInterstitial("early");  // before initialisation
    Initialise();
    // Against a fill rate of 0.5 the first roll, 0.2, fills i1 and the second, 0.7, leaves r1
    // without an advertisement.
    std::vector<float> rolls{0.2f, 0.7f};
    std::size_t next = 0;
    // The generator refers to local variables, so it may be called only while this test body runs.
    net->SetRandomSource([&] { return rolls[next++ % rolls.size()]; });
    net->config.fillRate = 0.5f;
    net->LoadInterstitial("i1");
    net->LoadInterstitial("i1");  // already loading: no second answer
    net->LoadRewardedAd("r1");
    Frames(3);
    EXPECT_TRUE(Lines().empty()) << "nothing before the latency";
    Frames(1);
    EXPECT_EQ(Lines(), (Log{"1.50 inter.loaded i1 StandInNetwork", "1.50 rewarded.loadFailed r1 NO_FILL"}));
    EXPECT_TRUE(net->IsInterstitialReady("i1"));
    EXPECT_FALSE(net->IsRewardedAdReady("r1"));
    // Two rolls for three requests: the repeated load of i1 drew none. Otherwise r1 would have had
    // the third roll, which wraps round to 0.2.
    EXPECT_EQ(next, 2u);
}

TEST_F(MediationStandInTest, ALoadBeforeInitialisationOrWithoutUnitFails) {
    net->LoadInterstitial("i1");
    // The refusal comes on the next frame, without waiting out the one-second load latency.
    Frames(1);
    EXPECT_EQ(Lines(), (Log{"0.25 inter.loadFailed i1 NOT_INITIALIZED"}));
    Initialise();
    net->LoadRewardedAd("");
    Frames(1);
    EXPECT_EQ(Lines(), (Log{"1.00 rewarded.loadFailed  INVALID_AD_UNIT"}));
}

TEST_F(MediationStandInTest, TheWorldGeneratorMakesFillsRepeatableFromTheSeed) {
    // Builds a separate world for each call, so that nothing but the seed decides the outcome.
    // With both latencies at zero a single frame completes initialisation or a load, and a new
    // unit name per round makes each load a fresh request.
    auto outcomes = [](std::uint64_t seed) {
        World w(nullptr, seed);
        MediationStandIn& n = w.GetSystem<MediationStandIn>();
        n.config.fillRate = 0.5f;
        n.config.initLatency = 0;
        n.config.loadLatency = 0;
        n.SetSdkKey("k");
        n.InitializeSdk();
        w.RunFrame(kFrame);
        std::string fills;
        for (int i = 0; i < 32; ++i) {
            const std::string unit = "u" + std::to_string(i);
            n.LoadInterstitial(unit);
            w.RunFrame(kFrame);
            fills += n.IsInterstitialReady(unit) ? '1' : '0';
        }
        return fills;
    };
    const std::string a = outcomes(7);
    EXPECT_EQ(a, outcomes(7));
    // Both outcomes must occur; a generator stuck on one result would also pass the comparison of
    // the two runs.
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_NE(a.find('0'), std::string::npos);
}

TEST_F(MediationStandInTest, ARewardedAdCountsDownAndPaysOnlyWhenWatchedToItsEnd) {
    Initialise();
    net->config.rewarded.duration = 2;
    net->config.rewarded.title = "Watch me";
    LoadAndShowRewarded();
    ASSERT_NE(net->currentAd(), nullptr);
    EXPECT_EQ(net->currentAd()->title, "Watch me");
    EXPECT_FALSE(net->IsRewardedAdReady("r1")) << "a shown advertisement is used up";
    // The countdown starts at the show, so two frames take 0.5 from the 2 seconds.
    Frames(2);
    EXPECT_FLOAT_EQ(net->currentAd()->secondsRemaining(), 1.5f);
    EXPECT_TRUE(net->currentAd()->closeButtonVisible());
    // Closing early empties the screen at once, but the hidden callback waits for the next frame,
    // at 2.25. No reward line follows, as the countdown had not ended.
    EXPECT_TRUE(net->CloseCurrentAd());
    EXPECT_EQ(net->currentAd(), nullptr);
    Frames(1);
    EXPECT_EQ(Lines(), (Log{"1.75 rewarded.displayed r1", "1.75 rewarded.revenue r1 0.025000",
                            "2.25 rewarded.hidden r1"}));

    // The clock stands at 2.25 and loading takes it to 3.25, so the two seconds end on the eighth
    // frame, at 5.25. Reward and hidden then come in that same frame, the reward first.
    LoadAndShowRewarded();
    Frames(8);
    EXPECT_EQ(Lines(), (Log{"3.50 rewarded.displayed r1", "3.50 rewarded.revenue r1 0.025000",
                            "5.25 reward r1", "5.25 rewarded.hidden r1"}));
}

TEST_F(MediationStandInTest, AnInterstitialWaitsForItsCloseButtonWhenItDoesNotCloseByItself) {
    Initialise();
    net->config.closeWhenFinished = false;
    net->config.interstitial.duration = 1;
    net->config.interstitial.closeButtonDelay = 0.75f;
    net->LoadInterstitial("i1");
    Frames(4);
    net->ShowInterstitial("i1");
    // Half a second after the show is short of the 0.75 delay; the frame after the click reaches
    // it exactly. The click itself counts although the close button is not there yet.
    Frames(2);
    EXPECT_FALSE(net->currentAd()->closeButtonVisible());
    EXPECT_TRUE(net->ClickCurrentAd());
    Frames(1);
    EXPECT_TRUE(net->currentAd()->closeButtonVisible());
    // Takes the advertisement to 2.75 seconds on screen, well past its duration of 1.
    Frames(8);
    ASSERT_NE(net->currentAd(), nullptr) << "the countdown ended, the advertisement waits to be closed";
    EXPECT_TRUE(net->currentAd()->completed);
    EXPECT_EQ(net->currentAd()->secondsRemaining(), 0.f);
    net->CloseCurrentAd();
    Frames(1);
    EXPECT_EQ(recorder.lines.back(), "4.50 inter.hidden i1");
    // The log still holds the load and display lines here, so the click is searched for instead of
    // comparing the whole list.
    EXPECT_NE(std::find(recorder.lines.begin(), recorder.lines.end(), "2.25 inter.clicked i1"),
              recorder.lines.end());
}

TEST_F(MediationStandInTest, CompleteCurrentAdPaysAndClosesAtOnce) {
    Initialise();
    // With closing by itself turned off, the hidden line can only come from CompleteCurrentAd.
    net->config.closeWhenFinished = false;
    LoadAndShowRewarded();
    Frames(1);
    EXPECT_TRUE(net->CompleteCurrentAd());
    Frames(1);
    EXPECT_EQ(Lines(), (Log{"1.75 rewarded.displayed r1", "1.75 rewarded.revenue r1 0.025000",
                            "2.00 reward r1", "2.00 rewarded.hidden r1"}));
    EXPECT_FALSE(net->CompleteCurrentAd()) << "nothing on screen";
}

TEST_F(MediationStandInTest, ShowingWhatIsNotReadyOrOverAnotherAdFailsToDisplay) {
    Initialise();
    net->ShowRewardedAd("r1");
    Frames(1);
    EXPECT_EQ(Lines(), (Log{"0.75 rewarded.displayFailed r1 AD_NOT_READY"}));
    // The failed show does not block the unit: it can still be loaded and shown afterwards.
    LoadAndShowRewarded();
    net->LoadInterstitial("i1");
    // The rewarded advertisement has to stay on screen while the interstitial loads and is
    // refused, 1.25 seconds in all, so this relies on its default duration being longer.
    Frames(4);
    recorder.lines.clear();
    net->ShowInterstitial("i1");
    Frames(1);
    EXPECT_EQ(Lines(), (Log{"3.00 inter.displayFailed i1 AD_ALREADY_SHOWING"}));
    EXPECT_EQ(net->currentAd()->format, MediationAdFormat::Rewarded);
}

// One row of the table below: the settings to apply and the complete log they must give.
struct MisbehaviourCase {
    const char* name;
    // Filled by position: reward timing, delay of a late reward, duplicate reward, duplicate
    // hidden, display failure. Swapping the two flags in the struct would still compile and
    // exchange the meaning of the rows.
    MediationMisbehaviour misbehaviour;
    Log expected;
};
// GoogleTest finds this overload through the type's namespace and prints the row's name in
// messages instead of its raw bytes.
void PrintTo(const MisbehaviourCase& c, std::ostream* os) {
    *os << c.name;
}

class MisbehaviourTest : public MediationStandInTest,
                         public ::testing::WithParamInterface<MisbehaviourCase> {};

TEST_P(MisbehaviourTest, CallbacksComeAsConfigured) {
    Initialise();
    net->config.rewarded.duration = 1;
    // Must be set before the show, as a display failure is decided there or in the first frame
    // after it.
    net->config.misbehaviour = GetParam().misbehaviour;
    LoadAndShowRewarded();
    // Shown at 1.50 for one second, the advertisement ends at 2.50. Twelve frames run to 4.50,
    // past the latest expected line at 4.00, so a surplus callback up to then would be caught too.
    Frames(12);
    EXPECT_EQ(Lines(), GetParam().expected);
    // The screen must be free again in every row, including those where the display fails and no
    // hidden callback comes.
    EXPECT_EQ(net->currentAd(), nullptr);
}

// The late reward falls at 2.50 plus its delay of 1.5, which is 4.00; in the BeforeHidden rows the
// delay of 0.5 has no effect. Row names become part of the test names, so they must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, MisbehaviourTest,
    ::testing::Values(
        MisbehaviourCase{"RewardBeforeHidden",
                         {},
                         {"1.75 rewarded.displayed r1", "1.75 rewarded.revenue r1 0.025000", "2.50 reward r1",
                          "2.50 rewarded.hidden r1"}},
        MisbehaviourCase{"RewardAfterHidden",
                         {RewardTiming::AfterHidden, 1.5f, false, false, DisplayFailure::None},
                         {"1.75 rewarded.displayed r1", "1.75 rewarded.revenue r1 0.025000",
                          "2.50 rewarded.hidden r1", "4.00 reward r1"}},
        MisbehaviourCase{
            "RewardNever",
            {RewardTiming::Never, 0.5f, false, false, DisplayFailure::None},
            {"1.75 rewarded.displayed r1", "1.75 rewarded.revenue r1 0.025000", "2.50 rewarded.hidden r1"}},
        MisbehaviourCase{"DuplicateReward",
                         {RewardTiming::BeforeHidden, 0.5f, true, false, DisplayFailure::None},
                         {"1.75 rewarded.displayed r1", "1.75 rewarded.revenue r1 0.025000", "2.50 reward r1",
                          "2.50 reward r1", "2.50 rewarded.hidden r1"}},
        MisbehaviourCase{"DuplicateHidden",
                         {RewardTiming::BeforeHidden, 0.5f, false, true, DisplayFailure::None},
                         {"1.75 rewarded.displayed r1", "1.75 rewarded.revenue r1 0.025000", "2.50 reward r1",
                          "2.50 rewarded.hidden r1", "2.50 rewarded.hidden r1"}},
        MisbehaviourCase{"FailInsteadOfDisplay",
                         {RewardTiming::BeforeHidden, 0.5f, false, false, DisplayFailure::InsteadOfDisplay},
                         {"1.75 rewarded.displayFailed r1 DISPLAY_FAILED"}},
        MisbehaviourCase{"FailAfterDisplayed",
                         {RewardTiming::BeforeHidden, 0.5f, false, false, DisplayFailure::AfterDisplayed},
                         {"1.75 rewarded.displayed r1", "1.75 rewarded.revenue r1 0.025000",
                          "1.75 rewarded.displayFailed r1 DISPLAY_FAILED"}}),
    [](const ::testing::TestParamInfo<MisbehaviourCase>& info) { return std::string(info.param.name); });

TEST_F(MediationStandInTest, ABannerShowsAsAStripAndPaysAtEveryRefreshWhileVisible) {
    testsupport::LogCapture log;
    net->config.bannerHeight = 120;
    net->config.bannerRefreshInterval = 1;
    // Showing a banner before creating it only logs an error; the later create and show work
    // normally.
    net->ShowBanner("b1");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "never created"));
    Initialise();
    net->CreateBanner("b1", BannerPosition::BottomCenter);
    net->SetBannerBackgroundColor("b1", {1, 1, 1, 1});
    net->ShowBanner("b1");
    EXPECT_TRUE(net->banner().visible);
    EXPECT_EQ(net->banner().height, 120.f);
    EXPECT_EQ(net->banner().backgroundColor[3], 1.f);
    // Eight frames run from 0.50 to 2.50. Revenue comes on the first frame, at 0.75, and one
    // interval later, at 1.75; the next would fall at 2.75, after the banner is hidden.
    Frames(8);
    net->HideBanner("b1");
    EXPECT_FALSE(net->banner().visible);
    // Two more refreshes would fit into these frames, so their absence shows that hiding stops the
    // payments.
    Frames(8);
    EXPECT_EQ(Lines(), (Log{"0.75 banner.revenue b1", "1.75 banner.revenue b1"}));
}

TEST_F(MediationStandInTest, TheCrossPromotionRectangleNeedsItsInitialisation) {
    testsupport::LogCapture log;
    // The refused call must leave the rectangle hidden, and it is not remembered: after
    // initialisation it has to be shown again.
    net->ShowCrossPromo(10, 20, 30, 40, 5);
    EXPECT_FALSE(net->crossPromo().visible);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "before InitializeCrossPromo"));
    net->InitializeCrossPromo();
    net->ShowCrossPromo(10, 20, 30, 40, 5);
    EXPECT_TRUE(net->crossPromo().visible);
    EXPECT_EQ(net->crossPromo().heightPercent, 40.f);
    EXPECT_EQ(net->crossPromo().rotation, 5.f);
    net->HideCrossPromo();
    EXPECT_FALSE(net->crossPromo().visible);
}

TEST_F(MediationStandInTest, OperationsAreRecordedInOrderWithoutTheKey) {
    net->SetSdkKey("secret-key");
    net->InitializeSdk();
    net->SetHasUserConsent(false);
    // No frame has run, so initialisation is still pending; the request is recorded at the call,
    // whatever its outcome.
    net->LoadRewardedAd("r1");
    // The entries for consent and loading carry their arguments, while SetSdkKey stands alone so
    // that the key does not end up in the list.
    EXPECT_EQ(net->operations(),
              (Log{"SetSdkKey", "InitializeSdk", "SetHasUserConsent(false)", "LoadRewardedAd(r1)"}));
    EXPECT_EQ(net->hasUserConsent(), false);
}

TEST(MediationSdkTest, CurrentIsTheWorldsStandInUnlessAnotherSdkIsInstalled) {
    World world;
    MediationStandIn::SetConfigPath("");
    EXPECT_EQ(&MediationSdk::Current(world),
              static_cast<MediationSdk*>(&world.GetSystem<MediationStandIn>()));
    World other;
    MediationStandIn& installed = other.GetSystem<MediationStandIn>();
    MediationSdk::SetCurrent(&installed);
    EXPECT_EQ(&MediationSdk::Current(world), static_cast<MediationSdk*>(&installed));
    // Has to be undone before other is destroyed, or the shared pointer would dangle into later
    // tests. Null brings back the lookup in the given world.
    MediationSdk::SetCurrent(nullptr);
    EXPECT_EQ(&MediationSdk::Current(world),
              static_cast<MediationSdk*>(&world.GetSystem<MediationStandIn>()));
}
