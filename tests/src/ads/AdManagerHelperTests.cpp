/*
 * Drives the static ad gateway against the fixture's fake network and checks what a caller gets
 * back: the return value, the visibility flags, the close callback and the reward callback. The
 * gateway keeps its state in statics, so it is reset around each fixture test and attached to that
 * test's world. The last test needs no world and checks placement codes alone.
 */
#include "src/ads/AdManagerHelper.h"

#include "src/core/TimeScaleChecker.h"
#include "tests/src/sdk/ads/AdsFixture.h"

using Manager::AdManagerHelper;
using Manager::AdPlacements;

namespace {
class AdGatewayTest : public testsupport::AdsFixture {
protected:
    void SetUp() override {
        // The world comes from the base fixture, so its SetUp runs before Attach takes a pointer
        // to it.
        AdsFixture::SetUp();
        AdManagerHelper::ResetForTests();
        AdManagerHelper::Attach(world.get());
    }
    void TearDown() override {
        AdManagerHelper::ResetForTests();
        // This hook is static as well; left set, it would outlive the test that installed it.
        Manager::TimeScaleChecker::advertisementVisible = nullptr;
        AdsFixture::TearDown();
    }
};
}  // namespace

TEST_F(AdGatewayTest, InterstitialWithNothingReadyReturnsFalseAndNeverCallsBack) {
    Start();  // initialised, nothing loaded yet
    int closed = 0;
    EXPECT_FALSE(AdManagerHelper::ShowInterstitial("5003", [&closed] { ++closed; }));
    EXPECT_FALSE(AdManagerHelper::IsInterstetialVisible);
    // Frames run on so that a late callback would be caught; after a false return the caller must
    // not wait for one.
    Frames(20);
    EXPECT_EQ(closed, 0);
}

TEST_F(AdGatewayTest, InterstitialClosesOnceAndRecordsTheGameTime) {
    StartLoaded();
    // Sets the hook called below; calling it while empty would throw.
    AdManagerHelper::InstallWatchdogFlags();
    int closed = 0;
    ASSERT_TRUE(AdManagerHelper::ShowInterstitial(AdPlacements::LevelPlacement(4, 2), [&closed] { ++closed; }));
    EXPECT_TRUE(AdManagerHelper::IsInterstetialVisible);
    EXPECT_TRUE(Manager::TimeScaleChecker::advertisementVisible());
    Frames(16);  // the stand-in's ad lasts 2 s, then closes by itself
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdManagerHelper::IsInterstetialVisible);
    EXPECT_EQ(RecordsOfType("ad_starting").back()["ad_source"], "5003");
}

TEST_F(AdGatewayTest, AFailedDisplayStillClosesOnce) {
    StartLoaded();
    // Set after loading, so the ad loads normally and only its display fails. ShowInterstitial
    // still returns true, and the close callback is what ends the wait.
    net->config.misbehaviour.displayFailure = engine::DisplayFailure::InsteadOfDisplay;
    int closed = 0;
    ASSERT_TRUE(AdManagerHelper::ShowInterstitial("1001", [&closed] { ++closed; }));
    Frames(16);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdManagerHelper::IsInterstetialVisible);
}

TEST_F(AdGatewayTest, RewardIsGrantedOnlyThroughTheSuccessCallback) {
    StartLoaded();
    std::vector<bool> results;
    int closed = 0;
    // Collecting the results in a vector checks both the value and the number of calls.
    AdManagerHelper::ShowRewardedAd(AdPlacements::failRecover, [&results](bool granted) { results.push_back(granted); },
                                    [&closed] { ++closed; });
    EXPECT_TRUE(AdManagerHelper::IsRewardedVisible);
    EXPECT_TRUE(results.empty()) << "nothing is granted before the network says so";
    Frames(20);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdManagerHelper::IsRewardedVisible);
    EXPECT_TRUE(AdManagerHelper::hasWatchedAnyRewarded);
}

TEST(AdPlacements, CodesAndNames) {
    // Indices count from zero: (4 + 1) * 1000 + (2 + 1) = 5003, and (0, 0) gives 1001.
    EXPECT_EQ(AdPlacements::LevelCode(4, 2), 5003);
    EXPECT_EQ(AdPlacements::LevelPlacement(0, 0), "1001");
    EXPECT_EQ(AdPlacements::WeaponPartUpgrade(0, "SCOPE"), "upgrade_0_SCOPE");
    EXPECT_EQ(AdPlacements::UpgradeWeaponPopup(3), "upgrade_weapon_popup_3");
}
