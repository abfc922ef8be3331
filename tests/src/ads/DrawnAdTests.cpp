// The gateway's advertisements as the player meets them: the network's screen, closed with its button
// through the input system.
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/mediation/view/MediationAdView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "src/ads/AdManagerHelper.h"
#include "tests/src/sdk/ads/AdsFixture.h"

using Manager::AdManagerHelper;
using Manager::AdPlacements;

namespace {

// Runs the gateway with the ad screen drawn in the world, so closing goes through layout, hit
// testing and the pointer instead of a direct call. Static gateway state is reset on both sides of
// each test.
class DrawnAdTest : public testsupport::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        AdManagerHelper::ResetForTests();
        AdManagerHelper::Attach(world.get());
        world->GetSystem<engine::Input>().screen().SetResolution(1080, 1920);
        world->GetSystem<engine::UISystem>();
        view = &world->GetSystem<engine::MediationAdView>();
        net->config.closeWhenFinished = false;  // as a player sees it: the ad waits for its close button
        StartLoaded();
    }
    void TearDown() override {
        AdManagerHelper::ResetForTests();
        AdsFixture::TearDown();
    }
    // Taps the middle of the close button. A missing button fails the test, but the assertion
    // returns only from this helper, so the caller's later lines still run.
    void TapClose() {
        engine::GameObject* close = world->Find("MediationAdView/FullScreen/Close");
        ASSERT_NE(close, nullptr) << "no close button on screen";
        // Brings the rectangles up to date, since the button may have appeared after the last
        // layout.
        world->GetSystem<engine::UISystem>().UpdateLayout();
        glm::vec3 c[4];
        engine::RectTransform::Of(*close)->GetWorldCorners(c);
        // Corners 0 and 2 are diagonally opposite, so their midpoint is the button's centre.
        const glm::vec2 at((c[0] + c[2]) * 0.5f);
        auto& input = world->GetSystem<engine::Input>();
        input.InjectPointerDown(0, at);
        // Press and release fall in separate frames so that the UI sees each of them.
        world->RunFrame(1.f / 60);
        input.InjectPointerUp(0, at);
        world->RunFrame(1.f / 60);
    }

    engine::MediationAdView* view = nullptr;
};

}  // namespace

TEST_F(DrawnAdTest, ARewardedAdClosedBeforeItsEndPaysNothingAndTheGameResumes) {
    // A speed other than 1 tells restoring the earlier value apart from simply resetting to 1.
    world->time.SetTimeScale(0.5f);
    std::vector<bool> results;
    int closed = 0;
    AdManagerHelper::ShowRewardedAd(AdPlacements::extraMoney, [&](bool granted) { results.push_back(granted); },
                                    [&] { ++closed; });
    Frames(2);
    EXPECT_EQ(world->time.timeScale(), 0.f);
    TapClose();
    Frames(6);  // past the second a late reward may take
    // Empty, not {false}: an unearned reward makes no success call at all, and only the close
    // callback reports the end.
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(world->time.timeScale(), 0.5f);
    EXPECT_EQ(engine::AudioListener::volume, 1.f);
    EXPECT_EQ(world->Find("MediationAdView/FullScreen"), nullptr);
}

TEST_F(DrawnAdTest, ARewardedAdWatchedToItsEndPaysOnceWhenClosed) {
    std::vector<bool> results;
    int closed = 0;
    AdManagerHelper::ShowRewardedAd(AdPlacements::failRecover, [&](bool granted) { results.push_back(granted); },
                                    [&] { ++closed; });
    Frames(10);  // the 2 s advertisement has ended and waits
    // With closeWhenFinished off, the finished ad stays current until it is tapped away.
    ASSERT_NE(net->currentAd(), nullptr);
    EXPECT_TRUE(net->currentAd()->completed);
    TapClose();
    Frames(2);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdManagerHelper::IsRewardedVisible);
    EXPECT_EQ(world->time.timeScale(), 1.f);
}

TEST_F(DrawnAdTest, AnInterstitialClosesWithItsButtonOnceItShows) {
    int closed = 0;
    ASSERT_TRUE(AdManagerHelper::ShowInterstitial(AdPlacements::LevelPlacement(2, 1), [&] { ++closed; }));
    Frames(1);
    EXPECT_EQ(world->Find("MediationAdView/FullScreen/Close"), nullptr) << "not before the network allows it";
    // Long enough for the close button to appear, yet the callback count must stay at zero until
    // the tap.
    Frames(12);
    EXPECT_EQ(closed, 0) << "an interstitial waits for its close button";
    TapClose();
    Frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdManagerHelper::IsInterstetialVisible);
    EXPECT_EQ(world->time.timeScale(), 1.f);
}
