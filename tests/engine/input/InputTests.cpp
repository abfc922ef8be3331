/*
 * Feeds Input with injected events and checks touches, mouse and keys frame by frame. The Inject
 * calls queue events and RunFrame applies them, so a test injects, calls Frame and then reads the
 * state. When a press and its release are queued together, the release waits one frame so that
 * both can be seen. Phases and down or up flags describe a single frame, which makes the number of
 * Frame calls part of each check.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {

struct InputTest : ::testing::Test {
    World world;
    // Comes from world, so it must be declared after it: members are initialised in order of
    // declaration.
    Input& input = world.GetSystem<Input>();
    void Frame() { world.RunFrame(1.f / 60); }
    const Touch& Only() {
        // An ASSERT would not compile here, because it needs a function that returns void.
        EXPECT_EQ(input.touchCount(), 1);
        return input.GetTouch(0);
    }
};

TEST_F(InputTest, FingerPhasesAdvanceFrameByFrameWithDeltas) {
    input.InjectPointerDown(3, {100, 200});
    EXPECT_EQ(input.touchCount(), 0) << "events wait for the next input phase";
    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    EXPECT_EQ(Only().fingerId, 3);
    EXPECT_EQ(Only().deltaPosition, glm::vec2(0));

    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);

    input.InjectPointerMove(3, {110, 190});
    input.InjectPointerMove(3, {130, 180});
    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Moved);
    EXPECT_EQ(Only().position, glm::vec2(130, 180));
    // Measured from the previous frame's position: (130 − 100, 180 − 200) = (30, −20). The point
    // (110, 190) in between is not seen.
    EXPECT_EQ(Only().deltaPosition, glm::vec2(30, -20)) << "the moves of one frame add up";
    EXPECT_EQ(Only().pressPosition, glm::vec2(100, 200));

    input.InjectPointerUp(3, {131, 181});
    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    EXPECT_EQ(Only().position, glm::vec2(131, 181));

    // An ended touch is reported for one frame and is gone on the next.
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.FindTouch(3), nullptr);
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameAreSeenOnTwoFrames) {
    // Three events for one finger take three frames: Began, Ended, then Began again at the new
    // position.
    input.InjectPointerDown(1, {5, 5});
    input.InjectPointerUp(1, {6, 6});
    input.InjectPointerDown(1, {50, 50});  // a second tap queued behind the first
    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    EXPECT_EQ(Only().position, glm::vec2(6, 6));
    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    EXPECT_EQ(Only().position, glm::vec2(50, 50));
}

TEST_F(InputTest, FingersAreIndependentAndCancelEndsWithoutRelease) {
    input.InjectPointerDown(1, {1, 1});
    input.InjectPointerDown(2, {2, 2});
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    // A cancelled finger is still listed for one frame, with phase Canceled, before it disappears.
    input.InjectPointerCancel(1);
    input.InjectPointerMove(2, {4, 2});
    Frame();
    EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Canceled);
    EXPECT_EQ(input.FindTouch(2)->phase, TouchPhase::Moved);
    Frame();
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.FindTouch(2)->phase, TouchPhase::Stationary);
}

TEST_F(InputTest, WithMultiTouchOffASecondFingerIsIgnoredUntilItLifts) {
    input.multiTouchEnabled = false;
    input.InjectPointerDown(1, {1, 1});
    Frame();
    input.InjectPointerDown(2, {2, 2});
    Frame();
    EXPECT_EQ(input.touchCount(), 1);
    input.InjectPointerMove(2, {9, 9});
    input.InjectPointerUp(2, {9, 9});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary) << "the ignored finger's release ends nothing";

    input.InjectPointerUp(1, {1, 1});
    // The first frame reports finger 1 as Ended and the second removes it, which leaves room for a
    // new finger.
    Frame();
    Frame();
    input.InjectPointerDown(2, {3, 3});
    Frame();
    EXPECT_EQ(Only().fingerId, 2) << "once every finger is up a new one counts";
}

TEST_F(InputTest, MouseIsFingerZeroAndHoversWhenNoButtonIsDown) {
    // Without a button down, a move of pointer 0 updates the mouse position but creates no touch.
    input.InjectPointerMove(0, {40, 60});
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.mousePosition(), glm::vec2(40, 60));
    EXPECT_FALSE(input.GetMouseButton(0));

    // A button event carries no position, so the touch begins at the last hover point, (40, 60).
    input.InjectMouseButton(0, true);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(Only().position, glm::vec2(40, 60));
    Frame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));

    input.InjectMouseButton(0, false);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));

    input.InjectMouseButton(1, true);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_EQ(input.touchCount(), 0) << "other buttons are no fingers";
}

TEST_F(InputTest, KeysReportDownHeldAndUpOnTheRightFrames) {
    input.InjectKey(Key::Escape, true);
    input.InjectKey(Key::Escape, true);  // auto-repeat
    // Held back although it is queued in the same frame, so the key counts as down for one whole
    // frame.
    input.InjectKey(Key::Escape, false);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));
    EXPECT_TRUE(input.anyKeyDown());
    EXPECT_FALSE(input.GetKeyUp(Key::Escape)) << "the release belongs to the next frame";
    Frame();
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    EXPECT_FALSE(input.GetKey(Key::Escape));
    Frame();
    EXPECT_FALSE(input.GetKeyUp(Key::Escape));
    EXPECT_FALSE(input.anyKey());

    input.InjectKey(Key::F12, true);
    input.InjectKey(Key::Space, true);
    // Two frames, so the down flag from the first has passed and the keys are simply held.
    Frame();
    Frame();
    EXPECT_TRUE(input.GetKey(Key::F12));
    EXPECT_TRUE(input.anyKey());
    EXPECT_FALSE(input.anyKeyDown());
}

TEST_F(InputTest, ReleaseAllCancelsFingersAndReleasesKeys) {
    input.InjectPointerDown(4, {1, 1});
    input.InjectKey(Key::A, true);
    Frame();
    input.InjectPointerMove(4, {2, 2});  // dropped: focus went away after it
    // Drops what is still queued. The cancel shows on the next frame at the last applied position,
    // (1, 1), not at (2, 2).
    input.ReleaseAll();
    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Canceled);
    EXPECT_EQ(Only().position, glm::vec2(1, 1));
    EXPECT_TRUE(input.GetKeyUp(Key::A));
    EXPECT_FALSE(input.anyKey());
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, StrayEventsForUnknownFingersAreIgnored) {
    input.InjectPointerUp(7, {1, 1});
    input.InjectPointerMove(8, {1, 1});
    input.InjectPointerCancel(9);
    Frame();
    // The second frame would reveal an event that had been kept for later instead of dropped.
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
