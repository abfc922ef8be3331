/*
 * Drives two buttons with simulated pointers and checks clicks, presses, holds and releases. The
 * fixture lays A over x 0 to 100 and B over x 200 to 300, and counts A's events in plain integers.
 * Clicks gather by button name in a list inherited from UIFixture. Down, MoveTo and Up feed the
 * pointer, and each of them also advances the hold count while a press lasts, so the expected
 * counts depend on the exact sequence of calls.
 */
#include "engine/ui/Button.h"

#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

namespace {

struct ButtonTest : UIFixture {
    Button* a = nullptr;
    Button* b = nullptr;
    int downs = 0, holds = 0, releases = 0;

    ButtonTest() {
        Canvas& canvas = MakeCanvas("C");
        a = &MakeButton("A", canvas.transform(), 0, 0, 100, 100);
        b = &MakeButton("B", canvas.transform(), 200, 0, 100, 100);
        // The handlers store pointers to the counters, so a test can zero the counters between
        // cases without subscribing again.
        a->onDown.Add(this, [n = &downs]() { ++*n; });
        a->onHold.Add(this, [n = &holds]() { ++*n; });
        a->onRelease.Add(this, [n = &releases]() { ++*n; });
    }
};

TEST_F(ButtonTest, ClicksOnlyWhenPressAndReleaseLandOnTheSameButton) {
    struct Step {
        char kind;  // 'd' down, 'm' move, 'u' up
        glm::vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> clicked;
    };
    const glm::vec2 onA{50, 50}, onB{250, 50}, nowhere{600, 600};
    const Case cases[] = {
        {"down and up on A", {{'d', onA}, {'u', onA}}, {"A"}},
        {"down on A, up on B", {{'d', onA}, {'u', onB}}, {}},
        {"down on A, wander to B and back, up on A", {{'d', onA}, {'m', onB}, {'m', onA}, {'u', onA}}, {"A"}},
        {"down on nothing, up on A", {{'d', nowhere}, {'u', onA}}, {}},
        {"down on A, up on nothing", {{'d', onA}, {'u', nowhere}}, {}},
    };
    // The cases share both buttons, so the recorded clicks are cleared first, and the checks at
    // the end show that no press leaks into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        for (const Step& s : c.steps) {
            if (s.kind == 'd') Down(s.at);
            if (s.kind == 'm') MoveTo(s.at);
            if (s.kind == 'u') Up(s.at);
        }
        Frame();
        EXPECT_EQ(clicks, c.clicked);
        EXPECT_FALSE(a->isPressing());
        EXPECT_FALSE(b->isPressing());
    }
}

TEST_F(ButtonTest, ACanceledTouchReleasesWithoutClicking) {
    Down({50, 50});
    // The id has to match the press above: Down without an id uses pointer 1.
    input.InjectPointerCancel(1);
    Frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(a->isPressing());
}

TEST_F(ButtonTest, HoldReportsDownOnceEveryFrameWhileHeldAndReleaseOnce) {
    Down({50, 50});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(holds, 1) << "the pressing frame holds too";
    EXPECT_TRUE(a->isPressing());
    EXPECT_EQ(a->currentState(), Selectable::State::Pressed);
    EXPECT_EQ(a->targetGraphic->tint(), a->colors.pressedColor);

    Frame();
    Frame();
    MoveTo({600, 600});  // the finger wanders off: still holding
    // One hold comes from the press, two from the frames and one from the move: 1 + 2 + 1 = 4.
    // Leaving the button changes its look but does not end the press.
    EXPECT_EQ(holds, 4);
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(a->currentState(), Selectable::State::Normal) << "pressed look only while over it";

    Up({600, 600});
    EXPECT_EQ(releases, 1);
    // The frame that lifts the finger releases without holding again, so the count stays at 4.
    EXPECT_EQ(holds, 4);
    Frame();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(releases, 1);
}

TEST_F(ButtonTest, APressEndsWhenTheButtonStopsBeingUsable) {
    // Each case pairs a way to make the button unusable with the step that undoes it, because the
    // same button serves the whole table.
    struct Case {
        const char* how;
        void (*cut)(Button&);
        void (*restore)(Button&);
    };
    const Case cases[] = {
        {"made non-interactable", [](Button& x) { x.SetInteractable(false); },
         [](Button& x) { x.SetInteractable(true); }},
        {"deactivated", [](Button& x) { x.gameObject().SetActive(false); },
         [](Button& x) { x.gameObject().SetActive(true); }},
        {"component disabled", [](Button& x) { x.SetEnabled(false); }, [](Button& x) { x.SetEnabled(true); }},
        {"group made non-interactable",
         [](Button& x) { x.gameObject().AddComponent<CanvasGroup>().interactable = false; },
         [](Button& x) { Destroy(*x.GetComponent<CanvasGroup>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        downs = holds = releases = 0;
        clicks.clear();
        Down({50, 50});
        c.cut(*a);
        Frame();
        EXPECT_EQ(releases, 1);
        EXPECT_FALSE(a->isPressing());
        // Read after the frame that ended the press, so the check does not depend on whether that
        // frame still counted a hold.
        const int heldBefore = holds;
        Frame();
        EXPECT_EQ(holds, heldBefore) << "no holds after the press ended";
        // The finger lifts over the button, yet the press is already gone, so there must be
        // neither a click nor a second release.
        Up({50, 50});
        EXPECT_TRUE(clicks.empty());
        EXPECT_EQ(releases, 1) << "released once only";
        c.restore(*a);
        Frame();
        Frame();
    }
}

TEST_F(ButtonTest, TwoFingersHoldTwoButtonsAtOnce) {
    int bHolds = 0;
    b->onHold.Add(this, [n = &bHolds]() { ++*n; });
    Down({50, 50}, 1);
    Down({250, 50}, 2);
    Frame();
    EXPECT_TRUE(a->isPressing());
    EXPECT_TRUE(b->isPressing());
    Up({50, 50}, 1);
    EXPECT_FALSE(a->isPressing());
    EXPECT_TRUE(b->isPressing());
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
    // B holds when finger 2 lands, in the plain frame, and in the update that lifts finger 1: 3 in
    // total. Releasing one pointer leaves the other's press alone.
    EXPECT_EQ(bHolds, 3);
    Up({250, 50}, 2);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));
}

}  // namespace

namespace {

TEST_F(ButtonTest, ACopyOfAHeldButtonIsNotHeldAndClicksOnItsOwn) {
    Down({50, 50});
    ASSERT_TRUE(a->isPressing());
    GameObject& copy = Instantiate(a->gameObject(), &a->transform().parent()->gameObject().transform());
    auto* twin = copy.GetComponent<Button>();
    ASSERT_NE(twin, nullptr);
    EXPECT_FALSE(twin->isPressing());
    EXPECT_EQ(twin->onClick.Count(), 0u) << "subscriptions stay with the original";
    // The copy starts out where A is, so it is moved away before the finger lifts; otherwise the
    // release could land on the copy instead of on A.
    RectTransform::Of(copy)->SetAnchoredPosition({500, 500});
    Up({50, 50});
    int twinClicks = 0;
    twin->onClick.Add(this, [n = &twinClicks]() { ++*n; });
    Tap({550, 550});
    EXPECT_EQ(twinClicks, 1);
    // The twin's click is missing here because the handler that fills this list was subscribed to
    // A and was not copied.
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

}  // namespace
