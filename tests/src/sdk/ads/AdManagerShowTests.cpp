/*
 * Drives AdManager through full-screen ads on a scripted mediation network and checks what the
 * game notices: reward and close callbacks, time scale and volume, logged records and new loads.
 * The fixture turns each callback into a word in one list, so order and repetition are compared
 * together. A typical test starts with loaded ads, sets an unusual scale and volume, shows an ad,
 * steps frames and expects the same scale and volume back. One frame is 0.25 s of real time, and
 * the expected times and frame counts build on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "src/sdk/ads/AdManager.h"
#include "tests/src/sdk/ads/AdsFixture.h"
#include "tests/support/LogCapture.h"

using namespace Quillora;
using engine::AudioListener;
using engine::DisplayFailure;
using engine::MediationMisbehaviour;
using engine::RewardTiming;
using Events = std::vector<std::string>;

namespace {

/// Writes what the game hears: reward results, closes, closedAnyAdType and availability changes.
class AdShowTest : public testsupport::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // Subscribed before any manager is started, so the list also receives the availability
        // changes of the first load; tests clear it once loading is done.
        AdManager::closedAnyAdType.Add(this, &AdShowTest::ClosedAny);
        AdManager::OnRewardedVideoAvailable.Add(this, &AdShowTest::Available);
    }
    void ClosedAny() { events.push_back("closedAny"); }
    void Available(bool ready) { events.push_back(ready ? "available" : "unavailable"); }
    std::function<void(bool)> OnReward() {
        return [this](bool ok) {
            events.push_back(ok ? "reward" : "no reward");
            // Real time, because game time stands still while an ad has the scale at 0.
            rewardAt = world->time.realtimeSinceStartup;
        };
    }
    std::function<void()> OnClosed() {
        return [this] {
            events.push_back("closed");
            closedAt = world->time.realtimeSinceStartup;
        };
    }
    /// Events other than availability changes.
    Events Outcome() const {
        // Availability also changes when an ad is used up or loaded again, which would blur a
        // comparison of rewards and closes.
        Events out;
        for (auto& e : events)
            if (e != "available" && e != "unavailable") out.push_back(e);
        return out;
    }
    /// Times at which the stand-in was asked for each operation over the next frames.
    std::map<std::string, std::vector<double>> OperationTimes(int frames) {
        std::map<std::string, std::vector<double>> times;
        for (int i = 0; i < frames; ++i) {
            // Operations past this size were added by the frame that runs next, and they are
            // recorded with that frame's time.
            const std::size_t before = net->operations().size();
            world->RunFrame(kFrame);
            for (std::size_t k = before; k < net->operations().size(); ++k)
                times[net->operations()[k]].push_back(world->time.realtimeSinceStartup);
        }
        return times;
    }
    // Sets the state that an ad has to bring back later. Values such as 0.5 are used so that a
    // restore to a plain 1 would be noticed.
    void Freeze(float scale, float volume) {
        world->time.SetTimeScale(scale);
        AudioListener::volume = volume;
    }
    void ExpectRestored(float scale, float volume) {
        EXPECT_FLOAT_EQ(world->time.timeScale(), scale);
        EXPECT_FLOAT_EQ(AudioListener::volume, volume);
    }

    Events events;
    // -1 means the callback has not run yet.
    double rewardAt = -1, closedAt = -1;
};

}  // namespace

TEST_F(AdShowTest, ARewardedAdFreezesTheGamePaysOnceAndRestoresWhatWasThere) {
    AdManager& ads = StartLoaded();
    // Drops the availability changes caused by loading, so the full list can be compared below.
    events.clear();
    Freeze(0.1f, 0.7f);
    ads.ShowRewardedAd("extra_money", OnReward(), OnClosed());
    EXPECT_TRUE(ads.IsFullScreenAdOnScreen());
    // No frame has run yet: time and sound must stop inside the show call itself.
    ExpectRestored(0, 0);
    const auto starting = RecordsOfType("ad_starting");
    ASSERT_EQ(starting.size(), 1u);
    EXPECT_EQ(starting[0]["ad_type"], "REWARDED");
    EXPECT_EQ(starting[0]["ad_source"], "extra_money");
    EXPECT_EQ(starting[0]["ad_network"], "StandInNetwork");

    // ad_starting is logged by the show call, while ad_started, with its revenue, needs a frame
    // for the network to display the ad.
    Frames(1);
    const auto started = RecordsOfType("ad_started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["ad_revenue"], 0.025);
    ExpectRestored(0, 0);
    Frames(7);
    // The ad counts as used up first, the reward comes before the caller's close, and the general
    // close event comes last.
    EXPECT_EQ(events, (Events{"unavailable", "reward", "closed", "closedAny"}));
    ExpectRestored(0.1f, 0.7f);
    EXPECT_FALSE(ads.IsFullScreenAdOnScreen());
    EXPECT_EQ(RecordsOfType("ad_displayed").size(), 1u);
    Frames(4);
    EXPECT_EQ(events.back(), "available") << "the next one is loaded";
}

// One row of the table below: how the network behaves, whether the user closes early, and the
// exact order of events the game may hear.
struct MisbehaviourCase {
    const char* name;
    MediationMisbehaviour misbehaviour;
    /// The user closes the ad before its end.
    bool closeEarly;
    Events expected;
};
// GoogleTest finds this function by argument-dependent lookup and prints the row's name; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const MisbehaviourCase& c, std::ostream* os) {
    *os << c.name;
}

class RewardedMisbehaviourTest : public AdShowTest, public ::testing::WithParamInterface<MisbehaviourCase> {};

TEST_P(RewardedMisbehaviourTest, GrantsAtMostOnceAndAlwaysRestoresTheGame) {
    const MisbehaviourCase& c = GetParam();
    AdManager& ads = StartLoaded();
    events.clear();
    net->config.misbehaviour = c.misbehaviour;
    Freeze(0.5f, 0.6f);
    ads.ShowRewardedAd("revive", OnReward(), OnClosed());
    Frames(1);
    // The frame before this has put the ad on screen, so there is something to close.
    if (c.closeEarly) net->CloseCurrentAd();
    // Ten seconds, long enough for the ad, the latest reward in the table at 2 s after hiding, and
    // the next load.
    Frames(40);
    EXPECT_EQ(Outcome(), c.expected);
    ExpectRestored(0.5f, 0.6f);
    EXPECT_FALSE(ads.IsFullScreenAdOnScreen());
    // Taken from the row: 1 where a reward is expected, otherwise 0. The ad_displayed record and
    // the stored counter must agree with it, so a repeated reward callback may not count twice.
    const int rewards = static_cast<int>(std::count(c.expected.begin(), c.expected.end(), "reward"));
    EXPECT_EQ(static_cast<int>(RecordsOfType("ad_displayed").size()), rewards);
    EXPECT_EQ(DevicePrefs::GetInt("ql_watch_rewarded"), rewards);
    // The first load comes from the start. A repeated hidden callback must not ask for a third.
    EXPECT_EQ(Count("LoadRewardedAd(rewarded-1)"), 2) << "one new load after the show";
    EXPECT_TRUE(ads.IsRewardedAdAvailable());
}

// The braces hold reward timing, delay in seconds after hiding, repeated reward, repeated hidden
// callback, and display failure. The manager waits one second after hiding before it reports the
// close, so a delay of 0.5 puts the reward before "closed" and a delay of 2 puts it after
// "closedAny". Repeated callbacks leave a single word each, and a failed display gives "no reward"
// without any close event.
INSTANTIATE_TEST_SUITE_P(
    Table, RewardedMisbehaviourTest,
    ::testing::Values(
        MisbehaviourCase{"RewardBeforeHidden", {}, false, {"reward", "closed", "closedAny"}},
        MisbehaviourCase{"RewardSoonAfterHidden",
                         {RewardTiming::AfterHidden, 0.5f},
                         false,
                         {"reward", "closed", "closedAny"}},
        MisbehaviourCase{"RewardLongAfterHidden",
                         {RewardTiming::AfterHidden, 2.f},
                         false,
                         {"closed", "closedAny", "reward"}},
        MisbehaviourCase{"RewardNeverComes", {RewardTiming::Never}, false, {"closed", "closedAny"}},
        MisbehaviourCase{"RewardTwice",
                         {RewardTiming::BeforeHidden, 0.5f, true},
                         false,
                         {"reward", "closed", "closedAny"}},
        MisbehaviourCase{"HiddenTwice",
                         {RewardTiming::BeforeHidden, 0.5f, false, true},
                         false,
                         {"reward", "closed", "closedAny"}},
        MisbehaviourCase{"LateRewardTwiceAndHiddenTwice",
                         {RewardTiming::AfterHidden, 0.25f, true, true},
                         false,
                         {"reward", "closed", "closedAny"}},
        MisbehaviourCase{"LateRewardTwiceAfterTheWindow",
                         {RewardTiming::AfterHidden, 1.5f, true, true},
                         false,
                         {"closed", "closedAny", "reward"}},
        MisbehaviourCase{"ClosedBeforeTheEnd", {}, true, {"closed", "closedAny"}},
        MisbehaviourCase{"DisplayFails",
                         {RewardTiming::BeforeHidden, 0.5f, false, false, DisplayFailure::InsteadOfDisplay},
                         false,
                         {"no reward"}},
        MisbehaviourCase{"DisplayFailsAfterDisplayed",
                         {RewardTiming::BeforeHidden, 0.5f, false, false, DisplayFailure::AfterDisplayed},
                         false,
                         {"no reward"}}),
    [](const ::testing::TestParamInfo<MisbehaviourCase>& info) { return std::string(info.param.name); });

TEST_F(AdShowTest, AHiddenAdWithoutItsRewardClosesOneRealSecondLaterAndAcceptsALateReward) {
    struct HiddenClock {
        engine::World* world;
        double at = -1;
        void Hidden(const std::string&, const engine::MediationAdInfo&) {
            at = world->time.realtimeSinceStartup;
        }
    } hidden{world.get()};
    // Listens to the network itself, so both delays are measured from the hidden callback and not
    // from the show call.
    net->callbacks.rewarded.onHidden.Add(&hidden, &HiddenClock::Hidden);
    AdManager& ads = StartLoaded();
    events.clear();
    net->config.misbehaviour.rewardTiming = RewardTiming::AfterHidden;
    net->config.misbehaviour.rewardDelayAfterHidden = 0.5f;
    ads.ShowRewardedAd("revive", OnReward(), OnClosed());
    Frames(20);
    ASSERT_GT(hidden.at, 0);
    // The reward is passed on as soon as it arrives, but the close still waits for its full
    // second. Times are multiples of 0.25, which doubles hold exactly, so the differences can be
    // compared strictly.
    EXPECT_DOUBLE_EQ(rewardAt - hidden.at, 0.5);
    EXPECT_DOUBLE_EQ(closedAt - hidden.at, 1.0);

    net->config.misbehaviour.rewardTiming = RewardTiming::Never;
    Freeze(1, 1);
    ads.ShowRewardedAd("revive", OnReward(), OnClosed());
    // The clock still holds the first ad's time. Stepping until it changes finds the second hiding
    // without relying on the length of the ad, and the limit of 40 frames ends the loop if it
    // never comes.
    const double firstHidden = hidden.at;
    for (int i = 0; i < 40 && hidden.at == firstHidden; ++i) Frames(1);
    ASSERT_NE(hidden.at, firstHidden);
    Frames(3);
    EXPECT_EQ(world->time.timeScale(), 0.f) << "still frozen 0.75 s after hidden";
    Frames(1);
    EXPECT_DOUBLE_EQ(closedAt - hidden.at, 1.0);
    ExpectRestored(1, 1);
    // The list was not cleared between the two ads, so this one reward belongs to the first and
    // the second paid nothing.
    EXPECT_EQ(std::count(events.begin(), events.end(), std::string("reward")), 1);
}

TEST_F(AdShowTest, AnInterstitialFreezesTheGameAndReportsItsEnd) {
    AdManager& ads = StartLoaded();
    events.clear();
    Freeze(0.25f, 0.3f);
    ads.ShowInterstitialAd("1001", OnClosed());
    ExpectRestored(0, 0);
    ASSERT_EQ(RecordsOfType("ad_starting").size(), 1u);
    EXPECT_EQ(RecordsOfType("ad_starting")[0]["ad_type"], "INTERSTITIAL");
    Frames(8);
    EXPECT_EQ(Outcome(), (Events{"closed", "closedAny"}));
    ExpectRestored(0.25f, 0.3f);
    const auto displayed = RecordsOfType("ad_displayed");
    ASSERT_EQ(displayed.size(), 1u);
    // The source is the text given to the show call.
    EXPECT_EQ(displayed[0]["ad_source"], "1001");
    EXPECT_EQ(RecordsOfType("ad_started").size(), 1u);
    // One load at the start and one after the show.
    EXPECT_EQ(Count("LoadInterstitial(inter-1)"), 2);
}

TEST_F(AdShowTest, AnInterstitialShownWhileTheGameIsStoppedResumesAtTheLastRunningScale) {
    AdManager& ads = StartLoaded();
    Freeze(0.5f, 0.f);
    ads.ShowInterstitialAd("1001");
    Frames(12);
    // A volume of 0 from before the ad is a value to restore like any other, so the sound must
    // stay off.
    ExpectRestored(0.5f, 0.f);
    // The game was paused meanwhile and the sound turned on again.
    Freeze(0.f, 0.8f);
    // The scale is already 0 when this ad starts, so the value found now would leave the game
    // stopped. The manager goes back to 0.5, the last scale above 0, while the volume returns to
    // the 0.8 set just before.
    ads.ShowInterstitialAd("2001");
    Frames(12);
    ExpectRestored(0.5f, 0.8f);
}

TEST_F(AdShowTest, AnInterstitialThatFailsToDisplayClosesForItsCallerOnly) {
    net->config.misbehaviour.displayFailure = DisplayFailure::InsteadOfDisplay;
    net->config.misbehaviour.duplicateHidden = true;
    AdManager& ads = StartLoaded();
    events.clear();
    Freeze(0.5f, 0.4f);
    // The caller's close callback still has to run when nothing was displayed, since the game may
    // be waiting for it to go on.
    ads.ShowInterstitialAd("1001", OnClosed());
    Frames(8);
    EXPECT_EQ(Outcome(), (Events{"closed"})) << "closedAnyAdType marks closed ads only";
    ExpectRestored(0.5f, 0.4f);
    const auto failed = RecordsOfType("interstitialFailedToShow");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["reason"], "errorCode: DISPLAY_FAILED adUnitId: inter-1");
    // A failed display uses up the loaded ad, so a new one is requested just as after a normal
    // show.
    EXPECT_EQ(Count("LoadInterstitial(inter-1)"), 2);

    // The repeated hidden callback stays switched on, so this show checks that the close is
    // reported once.
    net->config.misbehaviour.displayFailure = DisplayFailure::None;
    events.clear();
    ads.ShowInterstitialAd("1002", OnClosed());
    Frames(12);
    EXPECT_EQ(Outcome(), (Events{"closed", "closedAny"})) << "a repeated hidden callback changes nothing";
}

TEST_F(AdShowTest, FailedLoadsAreRetriedAfterTheirFixedDelaysWithoutPilingUp) {
    net->config.fillRate = 0;
    Start();  // both loads asked at 0.5 s, failing 1 s later
    // A rewarded load asked for at 0.5 s fails at 1.5, is retried 3 s later at 4.5, fails at 5.5
    // and is retried at 8.5. The interstitial waits 1.5 s instead: 3.0, 5.5, 8.0. A single entry
    // per time shows that each failure leads to one retry. The 36 frames cover 9 s.
    auto times = OperationTimes(36);
    EXPECT_EQ(times["LoadRewardedAd(rewarded-1)"], (std::vector<double>{4.5, 8.5}))
        << "3 s after each failure";
    EXPECT_EQ(times["LoadInterstitial(inter-1)"], (std::vector<double>{3.0, 5.5, 8.0}))
        << "the settings' 1.5 s after each failure";
}

TEST_F(AdShowTest, RetryDelaysRunOnGameTime) {
    net->config.fillRate = 0;
    Start();
    world->time.SetTimeScale(0.5f);
    // Recorded times are real time. The loads fail at 1.5 s despite the half speed, and only the
    // waiting is stretched: 3 game seconds take 6 real ones and end at 7.5, while 1.5 take 3 and
    // end at 4.5.
    auto times = OperationTimes(28);
    EXPECT_EQ(times["LoadRewardedAd(rewarded-1)"], (std::vector<double>{7.5})) << "3 game seconds";
    EXPECT_EQ(times["LoadInterstitial(inter-1)"], (std::vector<double>{4.5})) << "1.5 game seconds";
}

TEST_F(AdShowTest, AShowWithNothingReadyOrOverAnotherAdChangesNothing) {
    testsupport::LogCapture log;
    net->config.fillRate = 0;
    AdManager& ads = Start();
    // One second, enough for both loads to fail before the shows are tried.
    Frames(4);
    Freeze(0.5f, 0.5f);
    ads.ShowRewardedAd("revive", OnReward(), OnClosed());
    ads.ShowInterstitialAd("1001", OnClosed());
    Frames(4);
    // With nothing ready, no callback runs at all, not even the close, and scale and volume are
    // left as they were.
    EXPECT_TRUE(Outcome().empty());
    ExpectRestored(0.5f, 0.5f);
    EXPECT_TRUE(RecordsOfType("ad_starting").empty());

    net->config.fillRate = 1;
    // Eight seconds, of which the rewarded retry alone spends 6 waiting at half speed.
    Frames(32);  // both retried (on game time, at half speed) and loaded
    ASSERT_TRUE(ads.IsInterstitialAvailable());
    ASSERT_TRUE(ads.IsRewardedAdAvailable());
    ads.ShowRewardedAd("revive", OnReward(), OnClosed());
    ads.ShowInterstitialAd("1001", OnClosed());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "a full-screen ad is already on screen; interstitial '1001'"));
    Frames(12);
    // Both shows were given the same kind of close callback, so a close reported for the refused
    // interstitial would appear as a second "closed".
    EXPECT_EQ(Outcome(), (Events{"reward", "closed", "closedAny"}));
    ExpectRestored(0.5f, 0.5f);
    EXPECT_EQ(RecordsOfType("ad_starting").size(), 1u);
}

TEST_F(AdShowTest, DestroyingTheManagerDuringAnAdUnfreezesTheGame) {
    AdManager& ads = StartLoaded();
    Freeze(0.75f, 0.9f);
    ads.ShowRewardedAd("revive", OnReward(), OnClosed());
    world->Destroy(world->Find("QuilloraAdManager"));
    Frames(1);
    EXPECT_EQ(AdManager::instance, nullptr);
    // The ad has not ended, so this restore must come from the destruction of the manager.
    ExpectRestored(0.75f, 0.9f);
    // The network outlives the manager and goes on with the ad, so the manager has to remove its
    // subscriptions.
    EXPECT_EQ(net->callbacks.rewarded.onHidden.Count(), 0u);
    // Three seconds, in which the ad would otherwise have been hidden and paid out.
    Frames(12);
    EXPECT_TRUE(Outcome().empty()) << "nothing calls into the destroyed manager";
}
