/*
 * Checks the gate that stops play when the internet cannot be reached at level start. Each test
 * points the checker's static probe address at a local server or a dead port, loads the real level
 * and steps time past the 2 s decision. A failed or missing answer brings up a panel and a pause
 * key, and a successful try again removes both. Later background probes update the reachable flag
 * without blocking play.
 */
#include "src/ads/InternetRequireChecker.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/WebRequestSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "src/ads/InternetRequirePanel.h"
#include "src/core/GameSpeed.h"
#include "tests/engine/net/LocalHttpServer.h"
#include "tests/src/core/LevelSceneFixture.h"

using Manager::GameSpeed;
using Manager::InternetRequireChecker;

namespace {

// The real level scene with the probe pointed at this machine. Frames wait for the probe's answer
// before time moves on, so a loopback answer always lands in the frame after it was sent.
class InternetGateTest : public flowtest::LevelSceneFixture {
protected:
    // The address and the reachable flag are static, so they are cleared before and after each
    // test.
    InternetGateTest() { InternetRequireChecker::ResetForTests(); }
    ~InternetGateTest() override { InternetRequireChecker::ResetForTests(); }

    void Step() {
        engine::WebRequestSystem& net = world.GetSystem<engine::WebRequestSystem>();
        // Waits in real time, up to 5 s, while game time stands still. Without it, a slow loopback
        // answer could miss the 2 s decision and make the tests flaky.
        if (waitForAnswers && net.inFlightCount() > 0) net.WaitForCompletion(5);
        Frame();
    }
    void RunSeconds(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 0.2 s is 12 frames and 2.5 s is 150.
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) Step();
    }
    void Start(std::string url) {
        // The address must be in place before the level loads, because the checker in the scene
        // starts probing from there.
        InternetRequireChecker::url = std::move(url);
        LoadLevel();
    }
    // Looks the checker up anew on each call, since loading a level replaces it; valid only once a
    // level is loaded.
    InternetRequireChecker& checker() { return *world.FindObjectOfType<InternetRequireChecker>(); }
    UI::InternetRequirePanel* panel() { return checker().internetRequirePanel(); }
    // All three must hold: the panel is up, the pause is held under its own key, and time has
    // really stopped.
    bool Blocked() {
        return panel() != nullptr && GameSpeed::HasPauseKey("no_internet") && world.time.timeScale() == 0.f;
    }
    /// A press and release on the panel's try-again button, through the input system.
    void TapTryAgain() {
        ASSERT_NE(panel(), nullptr);
        engine::Button* button = panel()->tryAgainButton.Get();
        ASSERT_NE(button, nullptr);
        world.GetSystem<engine::UISystem>().UpdateLayout();
        glm::vec3 corners[4];
        engine::RectTransform::Of(button->gameObject())->GetWorldCorners(corners);
        Tap(glm::vec2((corners[0] + corners[2]) * 0.5f));
    }

    testsupport::LocalHttpServer server;
    testsupport::RefusingPort refusing;
    // Set to false when the server holds its answer back, so that game time can run on without it.
    bool waitForAnswers = true;
};

std::string Refused(const testsupport::RefusingPort& port) {
    return "http://127.0.0.1:" + std::to_string(port.port()) + "/";
}

}  // namespace

TEST_F(InternetGateTest, AReachableProbeAddressLetsPlayGoOn) {
    Start(server.Url("/hello"));
    RunSeconds(2.5f);
    EXPECT_TRUE(InternetRequireChecker::isInternetReachable());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(GameSpeed::HasPauseKey("no_internet"));
    EXPECT_EQ(world.time.timeScale(), 1.f);
}

TEST_F(InternetGateTest, EveryKindOfUnreachableBlocksPlayBehindThePanel) {
    // Accepts connections but gives no proper reply, unlike the refusing port, which takes none.
    testsupport::HangUpPort hangUp;
    struct Case {
        const char* what;
        std::string url;
        bool answerHeld;
    };
    const std::vector<Case> cases{
        {"refused", Refused(refusing), false},
        {"error status", server.Url("/status/500"), false},
        {"hung up", "http://127.0.0.1:" + std::to_string(hangUp.port()) + "/", false},
        {"still on its way after 2 s", server.Url("/slow"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case loads the level afresh, so the verdict of the case before must not carry
        // over.
        InternetRequireChecker::ResetForTests();
        waitForAnswers = !c.answerHeld;
        Start(c.url);
        // 1.9 s and then 0.2 s are 114 and 12 frames, which puts the checks on either side of the
        // decision at frame 120.
        RunSeconds(1.9f);
        EXPECT_EQ(panel(), nullptr) << "nothing is decided before 2 s";
        RunSeconds(0.2f);
        ASSERT_TRUE(Blocked());
        EXPECT_FALSE(InternetRequireChecker::isInternetReachable());
        EXPECT_TRUE(UI::BasePanel::IsOpen(UI::PanelKey::INTERNET_REQUIRE_PANEL));
        EXPECT_EQ(panel()->transform().parent(), panels().uiRoot())
            << "the panel sits on the UI root";
        RunSeconds(2);
        EXPECT_TRUE(Blocked()) << "only try again lifts it";
        if (c.answerHeld) server.Release();
        waitForAnswers = true;
    }
}

TEST_F(InternetGateTest, TryAgainLiftsTheBlockOnlyWhenTheProbeAnswers) {
    Start(Refused(refusing));
    RunSeconds(2.1f);
    ASSERT_TRUE(Blocked());

    TapTryAgain();
    RunSeconds(0.2f);
    EXPECT_TRUE(Blocked()) << "still offline";
    EXPECT_FALSE(checker().isTryAgainRunning()) << "a failed try allows another";

    // The new address counts from the next try on; the level is not reloaded.
    InternetRequireChecker::url = server.Url("/hello");
    // Taken while the panel still exists, because panel() is null afterwards. The Ref turns false
    // once the object is destroyed.
    const engine::Ref<engine::GameObject> panelObject = &panel()->gameObject();
    TapTryAgain();
    RunSeconds(0.2f);
    EXPECT_TRUE(InternetRequireChecker::isInternetReachable());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(panelObject) << "the panel's object is gone";
    EXPECT_FALSE(GameSpeed::HasPauseKey("no_internet"));
    EXPECT_FALSE(UI::BasePanel::IsOpen(UI::PanelKey::INTERNET_REQUIRE_PANEL));
    RunSeconds(1.5f);  // the watchdog re-applies the game's speed
    EXPECT_EQ(world.time.timeScale(), 1.f);
}

TEST_F(InternetGateTest, ASecondTapWhileATryRunsSendsNothing) {
    Start(Refused(refusing));
    RunSeconds(2.1f);
    ASSERT_TRUE(Blocked());
    engine::WebRequestSystem& net = world.GetSystem<engine::WebRequestSystem>();
    // With nothing in flight here, the single request counted below can only come from the taps.
    ASSERT_EQ(net.inFlightCount(), 0u) << "the background loop waits while the panel shows";

    InternetRequireChecker::url = server.Url("/slow");
    waitForAnswers = false;
    TapTryAgain();
    EXPECT_TRUE(checker().isTryAgainRunning());
    TapTryAgain();
    TapTryAgain();
    EXPECT_EQ(net.inFlightCount(), 1u);
    // Makes sure the request has reached the server, so that Release has an answer to let go.
    ASSERT_TRUE(server.WaitForHeld(1));

    server.Release();
    waitForAnswers = true;
    RunSeconds(0.2f);
    EXPECT_FALSE(checker().isTryAgainRunning());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(GameSpeed::HasPauseKey("no_internet"));
}

TEST_F(InternetGateTest, WhileOnlineItProbesAgainEveryThirtySeconds) {
    Start(server.Url("/hello"));
    RunSeconds(2.5f);
    ASSERT_EQ(panel(), nullptr);
    // The connection goes away: the next probe notices, but play is not blocked after the start.
    InternetRequireChecker::url = Refused(refusing);
    // 2.5 + 27 = 29.5 s is just short of the next probe; one more second passes it.
    RunSeconds(27);
    EXPECT_TRUE(InternetRequireChecker::isInternetReachable()) << "no probe before 30 s";
    RunSeconds(1);
    EXPECT_FALSE(InternetRequireChecker::isInternetReachable());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(world.time.timeScale(), 1.f);
}
