/*
 * Checks dragging, clamping, clipping and gesture takeover in a vertical scroll view. The content
 * hangs from the viewport's top edge, so its anchored y is 0 at the top and grows as the content
 * moves up. The limit is content height minus viewport height, 1000 - 400 = 600, and the
 * normalized position runs the other way, from 1 at the top to 0 at the bottom.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

namespace {

/// A 400 x 400 viewport at (100, 100) showing the top of a 400 x 1000 column with a button in it.
struct ScrollTest : UIFixture {
    Canvas& canvas = MakeCanvas("C");
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* item = nullptr;

    ScrollTest() {
        auto& view = MakeImage("View", canvas.transform(), 100, 100, 400, 400);
        view.gameObject().AddComponent<RectMask2D>();
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = &MakeRect("Content", view.rectTransform(), 0, 0, 400, 1000);
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        item = &MakeButton("Item", *content, 100, 800, 200, 200);  // the top of the column
        // Runs once so that the tests start from a view that has been laid out.
        Frame();
    }
    // Moves in two steps, through the midpoint and then to the end, as a real drag sends several
    // moves.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Down(from);
        MoveTo(from + (to - from) * 0.5f);
        MoveTo(to);
        Up(to);
    }
};

TEST_F(ScrollTest, DraggingMovesTheContentAndStopsAtItsEnds) {
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1) << "starts at the top";
    // Starts at y = 150, below the item's lower edge at 300, so no button is involved.
    Drag({300, 150}, {300, 350});
    EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3);
    EXPECT_NEAR(scroll->normalizedPosition().y, 1 - 200.f / 600.f, 1e-4);

    // The finger travels 750 units from an offset of 200, which would give 950; the content stops
    // at 600.
    Drag({300, 150}, {300, 900});  // far beyond the bottom end
    EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4);

    Drag({300, 450}, {300, 100 - 2000});  // back past the top
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3);
    EXPECT_EQ(content->anchoredPosition().x, 0) << "horizontal scrolling is off";

    scroll->SetNormalizedPosition({0, 0.5f});
    // Halfway along the range: (1 - 0.5) x 600 = 300.
    EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3);
}

TEST_F(ScrollTest, ADragThatStartsOnAButtonScrollsAndDoesNotClick) {
    int releases = 0;
    item->onRelease.Add(this, [n = &releases]() { ++*n; });
    const glm::vec2 onItem{300, 350};  // the item's screen rect is (200..400, 300..500)
    Down(onItem);
    EXPECT_TRUE(item->isPressing());
    MoveTo(onItem + glm::vec2{0, 5});
    EXPECT_TRUE(item->isPressing()) << "below the drag threshold";
    // Past the threshold the press goes from the button to the scroll view. The button gets its
    // release but no click, even though the finger lifts within the area the item has moved to.
    MoveTo(onItem + glm::vec2{0, 60});
    EXPECT_FALSE(item->isPressing()) << "the scroll view took the gesture over";
    EXPECT_EQ(releases, 1);
    Up(onItem + glm::vec2{0, 60});
    EXPECT_TRUE(clicks.empty());
    EXPECT_NEAR(content->anchoredPosition().y, 60, 1e-3) << "the content follows the finger from the press";

    Tap({300, 400});  // the item, now at 360..560, is still visible there
    EXPECT_EQ(clicks, std::vector<std::string>{"Item"});
}

TEST_F(ScrollTest, ContentOutsideTheViewportTakesNoPresses) {
    Frame();
    EXPECT_EQ(ui.Raycast({300, 350})->gameObject().name, "Item");
    content->SetAnchoredPosition({0, 250});  // the item now sits at 550..750, above the viewport
    Frame();
    // The point is inside the item's rect, but the viewport ends at y = 500, so the mask keeps it
    // from being hit.
    EXPECT_EQ(ui.Raycast({300, 600}), nullptr);
    Tap({300, 600});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ScrollTest, ShrinkingTheContentPullsItBackInBounds) {
    Drag({300, 150}, {300, 900});
    ASSERT_NEAR(content->anchoredPosition().y, 600, 1e-3);
    // The range shrinks to 500 - 400 = 100, and the old offset of 600 is pulled back to it in the
    // next frame.
    content->SetSizeDelta({400, 500});
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 100, 1e-3);
    content->SetSizeDelta({400, 300});
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3) << "shorter than the view: pinned to the top";
}

}  // namespace
