/*
 * Feeds raw pointer events into a small UI scene and checks which fire requests the touch surface
 * makes of them. Injected input is handled when Frame runs the world, the detector turns presses
 * on its surface into down, hold and up calls, and these go to the signal bus or, if one is set,
 * to a receiver. Listeners write each call as text into one list, so a single comparison covers
 * kind, position and order. Events have to be injected before the Frame that is meant to handle
 * them.
 */
#include "src/weapon/PlayerTapHitDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "src/core/GameSignals.h"

namespace {

/// A full-screen invisible surface at the back of a canvas, with a button over part of it.
struct TouchSurfaceTest : ::testing::Test {
    // Declared before input, which is a reference taken from this world while the members are
    // being initialised.
    engine::World world;
    engine::Input& input = world.GetSystem<engine::Input>();
    Signals::GameSignals signals;
    Weapon::PlayerTapHitDetector* detector = nullptr;
    std::vector<std::string> heard;

    // Listens on the bus and appends to the list it points to, which has to outlive it; heard is
    // declared first for that reason.
    struct Ear {
        std::vector<std::string>* out;
        // Coordinates are cut to whole numbers, so 520.7 would read as 520. The tests use whole
        // pixels, which keeps the text exact.
        static std::string At(const char* what, glm::vec3 p) {
            return std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," +
                   std::to_string(int(p.z));
        }
        void Down(glm::vec3 p) { out->push_back(At("down", p)); }
        void Hold(glm::vec3 p) { out->push_back(At("hold", p)); }
        void Up(glm::vec3 p) { out->push_back(At("up", p)); }
    } ear{&heard};

    TouchSurfaceTest() {
        world.GetSystem<engine::UISystem>();
        input.screen().SetResolution(1000, 2000, 320);
        auto& canvas = world.CreateGameObject("UIRoot");
        canvas.AddComponent<engine::Canvas>();
        auto& surface = world.CreateGameObject("TouchSurface", &canvas.transform());
        auto& rect = surface.AddComponent<engine::RectTransform>();
        // Anchors at opposite corners with no extra size stretch the surface over the whole
        // canvas.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        auto& image = surface.AddComponent<engine::Image>();
        // Zero alpha makes the image invisible while it still gives the surface something to be
        // hit on.
        image.color = {0, 0, 0, 0};
        image.backgroundTarget = true;
        detector = &surface.AddComponent<Weapon::PlayerTapHitDetector>();
        detector->Init(signals);

        auto& button = world.CreateGameObject("Button", &canvas.transform());
        auto& buttonRect = button.AddComponent<engine::RectTransform>();
        // Anchors and pivot in the same corner place the button from 0,0 to 200,200. A press at
        // 100,100 therefore lands on it, and one at 500,900 lands on the surface.
        buttonRect.SetAnchors({0, 0}, {0, 0});
        buttonRect.SetPivot({0, 0});
        buttonRect.SetSizeDelta({200, 200});
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::Button>();

        signals.OnFireRequestDown.Add(&ear, &Ear::Down);
        signals.OnFireRequestHolding.Add(&ear, &Ear::Hold);
        signals.OnFireRequestUp.Add(&ear, &Ear::Up);
    }
    void Frame() { world.RunFrame(1.f / 60); }
};

TEST_F(TouchSurfaceTest, PressHoldAndReleaseOnThePlayAreaBecomeFireRequestsAtTheScreenPoint) {
    input.InjectPointerDown(0, {500, 900});
    Frame();
    input.InjectPointerMove(0, {520, 950});
    Frame();
    input.InjectPointerUp(0, {530, 960});
    Frame();
    Frame();
    // The press point comes as a down and then a hold, the moved point as a hold, and the release
    // as an up with its own point and no hold at 530,960. The extra frame at the end shows that
    // nothing follows the release.
    const std::vector<std::string> expected = {"down 500,900,0", "hold 500,900,0", "hold 520,950,0",
                                               "up 530,960,0"};
    EXPECT_EQ(heard, expected);
    EXPECT_FALSE(detector->isPressing());
}

TEST_F(TouchSurfaceTest, PressesOnOtherElementsOrWhilePausedRaiseNothing) {
    input.InjectPointerDown(0, {100, 100});  // on the button
    Frame();
    input.InjectPointerUp(0, {100, 100});
    Frame();
    EXPECT_TRUE(heard.empty());

    // The next press is on the free surface and would be heard at normal speed, so only the zero
    // time scale can keep the list empty. It stays zero until after the release.
    world.time.SetTimeScale(0);
    input.InjectPointerDown(0, {500, 900});
    Frame();
    Frame();
    input.InjectPointerUp(0, {500, 900});
    Frame();
    EXPECT_TRUE(heard.empty()) << "the game is paused";
}

TEST_F(TouchSurfaceTest, AReceiverTakesTheTouchesInsteadOfTheBus) {
    // Writes its calls in the same text form as the bus listener, but into a list of its own, so
    // the two routes can be told apart.
    struct Receiver : Weapon::PlayerTapHitDetector::IPLayerTapHitDetectorReceiver {
        std::vector<std::string> calls;
        void OnDown(glm::vec3 p) override { calls.push_back(Ear::At("down", p)); }
        void OnUp(glm::vec3 p) override { calls.push_back(Ear::At("up", p)); }
        void OnHold(glm::vec3 p) override { calls.push_back(Ear::At("hold", p)); }
    } receiver;
    detector->receiver = &receiver;
    world.time.SetTimeScale(0);  // pausing is the receiver's decision
    input.InjectPointerDown(0, {300, 400});
    Frame();
    input.InjectPointerUp(0, {300, 400});
    Frame();
    // The calls arrive although the time scale is zero, in contrast to the bus route, which stays
    // silent while paused.
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"down 300,400,0", "hold 300,400,0", "up 300,400,0"}));
    EXPECT_TRUE(heard.empty());
}

}  // namespace
