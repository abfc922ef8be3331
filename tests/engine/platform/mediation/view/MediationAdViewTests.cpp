#include "engine/platform/mediation/view/MediationAdView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/mediation/MediationStandIn.h"
#include "engine/trace/Trace.h"
#include "engine/trace/TraceLine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// A quarter second is exact in binary, so frame sums meet whole seconds without drift: four frames
// make 1 s.
constexpr float kFrame = 0.25f;

// Listens for as long as it lives, so a test creates it before the first event it wants to see.
struct AdTrace : TraceObserver {
    std::vector<std::string> lines;
    AdTrace() { Trace::AddObserver(this); }
    ~AdTrace() override { Trace::RemoveObserver(this); }
    void OnTrace(std::string_view kind, std::string_view line) override {
        if (kind != "ad") return;
        // A missing field becomes an empty string but its separating space stays, so a show event
        // without a completed value reads "show INTER " with a trailing blank.
        lines.push_back(TraceLine::StringField(line, "action").value_or("") + " " +
                        TraceLine::StringField(line, "name").value_or("") + " " +
                        std::string(TraceLine::RawField(line, "completed").value_or("")));
    }
};

// A phone-sized screen with the game's own full-screen button under the network's screens, the
// stand-in (2 s advertisements, loads in one frame) and its view.
class MediationAdViewTest : public ::testing::Test {
protected:
    MediationAdViewTest() {
        MediationStandIn::SetConfigPath("");
        input.screen().SetResolution(1080, 1920);
        ui = &world.GetSystem<UISystem>();
        net = &world.GetSystem<MediationStandIn>();
        view = &world.GetSystem<MediationAdView>();
        net->config.initLatency = 0;
        net->config.loadLatency = 0;
        // After the title comes the length in seconds, then the wait before the close button
        // appears: 1 s here, none for the rewarded ad below.
        net->config.interstitial = {"Big sale", 2, 1, 0.01};
        net->config.rewarded = {"Watch for coins", 2, 0, 0.02};
        net->callbacks.onRewardReceived.Add(this, [this](const std::string&, const MediationReward&,
                                                         const MediationAdInfo&) { ++rewards; });
        net->callbacks.rewarded.onHidden.Add(this,
                                             [this](const std::string&, const MediationAdInfo&) { ++hidden; });
        net->callbacks.interstitial.onHidden.Add(
            this, [this](const std::string&, const MediationAdInfo&) { ++hidden; });

        GameObject& canvas = world.CreateGameObject("Game");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        GameObject& play = world.CreateGameObject("Play", &canvas.transform());
        auto& rt = play.AddComponent<RectTransform>();
        // Anchors at opposite corners and no extra size stretch the button over the whole screen,
        // so a press that no ad takes lands on it and raises gameClicks.
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetSizeDelta({0, 0});
        play.AddComponent<Image>();
        play.AddComponent<Button>().onClick.Add(this, [this] { ++gameClicks; });

        net->SetSdkKey("key");
        net->InitializeSdk();
        // With no start-up latency one frame is enough, and each test begins with a network that
        // can load.
        Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    }
    // Loading needs a frame before the ad can be shown, and the view needs another to draw it. On
    // return the ad has therefore already run for 0.25 s, which the timings in the tests count in.
    void Show(MediationAdFormat format) {
        if (format == MediationAdFormat::Rewarded) {
            net->LoadRewardedAd("r");
            Frames(1);
            net->ShowRewardedAd("r");
        } else {
            net->LoadInterstitial("i");
            Frames(1);
            net->ShowInterstitial("i");
        }
        Frames(1);
    }
    /// Shown or not.
    GameObject* Find(const std::string& path) {
        // This walks the view's own transforms, so it also reaches objects that are hidden, such
        // as a close button still waiting.
        if (view->canvas() == nullptr) return nullptr;
        Transform* t = view->canvas()->transform().Find(path);
        return t != nullptr ? &t->gameObject() : nullptr;
    }
    /// What a scenario's target path finds: only what shows.
    bool Showing(const std::string& path) {
        return world.Find(std::string(MediationAdView::kCanvasName) + "/" + path) != nullptr;
    }
    glm::vec2 Centre(const std::string& path) {
        GameObject* go = Find(path);
        // A fatal assertion cannot be used in a function that returns a value, so the null case is
        // reported here and then left by hand.
        EXPECT_NE(go, nullptr) << path;
        if (go == nullptr) return {};
        // Corners are read from the last layout, so it is brought up to date first.
        ui->UpdateLayout();
        glm::vec3 c[4];
        RectTransform::Of(*go)->GetWorldCorners(c);
        // Corners 0 and 2 are bottom left and top right. A banner from (0, 0) to (1080, 150) gives
        // (540, 75).
        return glm::vec2((c[0] + c[2]) * 0.5f);
    }
    /// A press and a release a frame later, through the input system.
    void Tap(glm::vec2 at) {
        input.InjectPointerDown(0, at);
        // Short frames keep a tap cheap in ad time: both together take about 0.03 s.
        world.RunFrame(1.f / 60);
        input.InjectPointerUp(0, at);
        world.RunFrame(1.f / 60);
    }
    void TapClose() { Tap(Centre("FullScreen/Close")); }

    World world;
    // Initialised from world, so it must stay declared after it.
    Input& input = world.GetSystem<Input>();
    UISystem* ui = nullptr;
    MediationStandIn* net = nullptr;
    MediationAdView* view = nullptr;
    int rewards = 0, hidden = 0, gameClicks = 0;
};

}  // namespace

TEST_F(MediationAdViewTest, NothingIsBuiltUntilTheNetworkShowsSomething) {
    Frames(4);
    EXPECT_EQ(view->canvas(), nullptr);
}

TEST_F(MediationAdViewTest, AFullScreenAdCoversTheGameWithTitleCountdownAndClose) {
    AdTrace trace;
    Show(MediationAdFormat::Interstitial);
    ASSERT_TRUE(Showing("FullScreen"));
    EXPECT_EQ(view->canvas()->GetComponent<Canvas>()->sortingOrder, MediationAdView::sortingOrder);
    EXPECT_EQ(Find("FullScreen/Creative/Title")->GetComponent<Text>()->text(), "Big sale");
    // 1.75 s are left after Show, and the countdown rounds up.
    EXPECT_EQ(Find("FullScreen/Countdown")->GetComponent<Text>()->text(), "2");
    EXPECT_FALSE(Showing("FullScreen/Close")) << "the interstitial's close button waits 1 s";

    // Presses reach neither the game beneath nor a close button that is not there yet.
    const glm::vec2 closeSpot = Centre("FullScreen/Close");
    // The hidden button already has a place in the layout, so this press lands exactly where it
    // will appear.
    Tap(closeSpot);
    Tap({540, 960});
    EXPECT_EQ(gameClicks, 0);
    EXPECT_NE(net->currentAd(), nullptr);

    // 0.25 s from Show, four tap frames of 1/60 s and these 0.75 s make about 1.07 s, just past
    // the 1 s wait.
    Frames(3);
    ASSERT_TRUE(Showing("FullScreen/Close"));
    TapClose();
    EXPECT_EQ(net->currentAd(), nullptr);
    Frames(1);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(Showing("FullScreen"));
    // Closed at about 1.1 s of 2 s, hence not completed.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"show INTER ", "close INTER false"}));
    Tap({540, 960});
    EXPECT_EQ(gameClicks, 1) << "once it is gone the game gets its presses again";
}

TEST_F(MediationAdViewTest, ARewardedAdPaysOnlyWhenWatchedToItsEnd) {
    // An ad that closed itself at its end would leave no current ad to inspect and close in the
    // last case.
    net->config.closeWhenFinished = false;
    struct Case {
        const char* what;
        int framesBeforeClose;
        int rewards;
    };
    // With the frame spent in Show, the cases are tapped at 0.25 s, 1.75 s and 2.5 s of a 2 s ad.
    // The tap adds about 0.03 s, so the second still closes short of the end.
    const std::vector<Case> cases{{"closed at once", 0, 0}, {"closed a frame before its end", 6, 0},
                                  {"closed after its end", 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rewards = hidden = 0;
        Show(MediationAdFormat::Rewarded);
        ASSERT_TRUE(Showing("FullScreen/Close")) << "a rewarded ad may be closed at any time";
        Frames(c.framesBeforeClose);
        // Read before the tap, because closing clears the current ad.
        const bool ended = net->currentAd()->completed;
        // At 1.75 s a quarter second remains, which rounds up to "Reward in 1 s".
        EXPECT_EQ(Find("FullScreen/Countdown")->GetComponent<Text>()->text(),
                  ended ? "Reward earned" : "Reward in " + std::to_string(int(std::ceil(net->currentAd()->secondsRemaining()))) + " s");
        TapClose();
        Frames(2);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(hidden, 1);
        EXPECT_FALSE(Showing("FullScreen"));
    }
}

TEST_F(MediationAdViewTest, LearnMoreIsTheAdsClick) {
    int clicks = 0;
    net->callbacks.interstitial.onClicked.Add(this,
                                              [&clicks](const std::string&, const MediationAdInfo&) { ++clicks; });
    Show(MediationAdFormat::Interstitial);
    Tap(Centre("FullScreen/LearnMore"));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(net->currentAd(), nullptr) << "a click does not close the advertisement";
}

TEST_F(MediationAdViewTest, TheBannerIsAStripAlongTheBottomInItsColour) {
    net->config.bannerHeight = 150;
    net->CreateBanner("b", BannerPosition::BottomCenter);
    net->SetBannerBackgroundColor("b", {1, 1, 1, 1});
    net->ShowBanner("b");
    Frames(1);
    ASSERT_TRUE(Showing("Banner"));
    ui->UpdateLayout();
    // World corners are in display pixels with the origin at the bottom left, so the strip should
    // span (0, 0) to (1080, 150). The presses below at heights 60 and 400 fall on either side of
    // its upper edge.
    glm::vec3 c[4];
    RectTransform::Of(*Find("Banner"))->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 0, 0.5f);
    EXPECT_NEAR(c[0].y, 0, 0.5f);
    EXPECT_NEAR(c[2].x, 1080, 0.5f);
    EXPECT_NEAR(c[2].y, 150, 0.5f) << "the network's height in display pixels";
    EXPECT_EQ(Find("Banner")->GetComponent<Image>()->color, glm::vec4(1, 1, 1, 1));

    // Presses on the strip are the banner's; above it they are the game's.
    Tap({540, 60});
    EXPECT_EQ(gameClicks, 0);
    Tap({540, 400});
    EXPECT_EQ(gameClicks, 1);

    net->HideBanner("b");
    Frames(1);
    EXPECT_FALSE(Showing("Banner"));
}

TEST_F(MediationAdViewTest, TheCrossPromotionRectangleSitsWhereTheNetworkWasAsked) {
    net->InitializeCrossPromo();
    net->ShowCrossPromo(10, 20, 50, 25, 0);
    Frames(1);
    ASSERT_TRUE(Showing("CrossPromo"));
    ui->UpdateLayout();
    glm::vec3 c[4];
    RectTransform::Of(*Find("CrossPromo"))->GetWorldCorners(c);
    EXPECT_NEAR(c[1].x, 108, 0.5f) << "10 % of the width from the left";
    EXPECT_NEAR(c[1].y, 1920 - 384, 0.5f) << "20 % of the height from the top";
    // Half of the 1080 width is 540, and a quarter of that same width is 270. Measured against the
    // 1920 height, the rectangle would be 480 tall instead.
    EXPECT_NEAR(c[2].x - c[1].x, 540, 0.5f) << "sizes are against the shorter side";
    EXPECT_NEAR(c[1].y - c[0].y, 270, 0.5f);
    net->HideCrossPromo();
    Frames(1);
    EXPECT_FALSE(Showing("CrossPromo"));
}

TEST_F(MediationAdViewTest, AScreenRemovedByAnotherHandIsMadeAgain) {
    Show(MediationAdFormat::Rewarded);
    ASSERT_NE(view->canvas(), nullptr);
    // The ad's state lives in the network, not in the canvas, so the view can rebuild the screen
    // in the next frame. A rewarded ad has no wait on its close button, so the rebuilt one can be
    // tapped at once.
    world.Destroy(view->canvas());
    Frames(1);
    ASSERT_TRUE(Showing("FullScreen"));
    TapClose();
    EXPECT_EQ(net->currentAd(), nullptr);
}
