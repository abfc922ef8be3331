/*
 * Checks how anchors, pivot, size and anchored position turn into screen corners, and how moving
 * or reparenting a rect writes back to those values. Most tests build rects with Make under a
 * canvas scaled by screen height, set the screen with Resize, and compare lower-left and
 * upper-right corners in pixels. The canvas is 1920 units high on any screen, so its width in
 * units varies with the aspect ratio. The last test uses the plain fixture, without a scaler.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

namespace {

struct Corners {
    glm::vec2 lowerLeft, upperRight;
};
Corners ScreenCorners(const RectTransform& rt) {
    glm::vec3 c[4];
    // The corners start at the lower left, and index 2 is the one diagonally opposite, so these
    // two describe an unrotated rect completely.
    rt.GetWorldCorners(c);
    return {glm::vec2(c[0]), glm::vec2(c[2])};
}
void ExpectCorners(const RectTransform& rt, Corners want) {
    const Corners got = ScreenCorners(rt);
    EXPECT_NEAR(got.lowerLeft.x, want.lowerLeft.x, 1e-3);
    EXPECT_NEAR(got.lowerLeft.y, want.lowerLeft.y, 1e-3);
    EXPECT_NEAR(got.upperRight.x, want.upperRight.x, 1e-3);
    EXPECT_NEAR(got.upperRight.y, want.upperRight.y, 1e-3);
}

/// A canvas authored for 1080 x 1920 that matches the screen height.
struct LayoutTest : UIFixture {
    // Initialized before the constructor body runs, which then adds the scaler to its game object.
    Canvas& canvas = MakeCanvas("C");
    LayoutTest() {
        auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1080, 1920};
        scaler.matchWidthOrHeight = 1;
    }
    // Without a parent the rect goes directly under the canvas. Positions and sizes are in canvas
    // units, not pixels.
    RectTransform& Make(const std::string& name, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot,
                        glm::vec2 pos, glm::vec2 size, Transform* parent = nullptr) {
        auto& go = world.CreateGameObject(name, parent ? parent : &canvas.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetAnchors(aMin, aMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return rt;
    }
    void Resize(int w, int h) {
        input.screen().SetResolution(w, h);
        // Lays out at once, so a test can read corners right after resizing without running a
        // frame.
        ui.UpdateLayout();
    }
};

TEST_F(LayoutTest, AnchorsAndPivotsPlaceElementsOnScreensOfDifferentSizes) {
    // At 1080 x 1920 the pivot sits at (1080 - 20, 1920 - 30) = (1060, 1890), which is the
    // upper-right corner. Taking off 200 x 100 gives (860, 1790).
    RectTransform& corner = Make("TopRight", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
    RectTransform& strip = Make("BottomStrip", {0, 0}, {1, 0.25f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The offsets are insets from the anchored area. At the reference size that area is 1080 x
    // 480, so the strip spans (10, 10) to (1070, 470).
    strip.SetOffsetMin({10, 10});
    strip.SetOffsetMax({-10, -10});
    // With the pivot on the left edge the rect grows rightwards from the centre, from x 540 to
    // 840, while y spreads evenly around 960.
    RectTransform& edge = Make("FromCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {300, 300});

    struct Case {
        int width, height;
        Corners corner, strip, edge;
    };
    const Case cases[] = {
        // The reference size: one unit is one pixel.
        {1080, 1920, {{860, 1790}, {1060, 1890}}, {{10, 10}, {1070, 470}}, {{540, 810}, {840, 1110}}},
        // Half the height: everything is half as large and stays where its anchors say.
        {540, 960, {{430, 895}, {530, 945}}, {{5, 5}, {535, 235}}, {{270, 405}, {420, 555}}},
        // Wider at the same height: scale 1, the canvas is 1440 units wide.
        {1440, 1920, {{1220, 1790}, {1420, 1890}}, {{10, 10}, {1430, 470}}, {{720, 810}, {1020, 1110}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Resize(c.width, c.height);
        ExpectCorners(corner, c.corner);
        ExpectCorners(strip, c.strip);
        ExpectCorners(edge, c.edge);
        EXPECT_EQ(corner.anchoredPosition(), glm::vec2(-20, -30)) << "authored values never drift";
    }
    // The size delta follows from the offsets: offsetMax - offsetMin = -10 - 10 = -20 on both
    // axes.
    EXPECT_EQ(strip.sizeDelta(), glm::vec2(-20, -20));
    EXPECT_EQ(strip.offsetMin(), glm::vec2(10, 10));
    EXPECT_EQ(strip.offsetMax(), glm::vec2(-10, -10));
    // Still the last case's layout, in canvas units: 1440 - 20 = 1420.
    EXPECT_FLOAT_EQ(strip.rect().width, 1420);
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsRectAtOnce) {
    Resize(1080, 1920);
    RectTransform& panel = Make("Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400});
    RectTransform& fill = Make("Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, &panel);
    // Centred on the fill's upper-right corner, so it depends on the panel through two levels of
    // parents.
    RectTransform& badge = Make("Badge", {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {40, 40}, &fill);
    ExpectCorners(fill, {{110, 110}, {490, 490}});
    // No layout call follows: the corners must be right on the next read. The panel now reaches
    // (700, 300), the fill ends 10 units inside at (690, 290), and the badge extends 20 units
    // either side of that point.
    panel.SetSizeDelta({600, 200});
    ExpectCorners(fill, {{110, 110}, {690, 290}});
    ExpectCorners(badge, {{670, 270}, {710, 310}});

    panel.SetPivot(
        {1, 1});  // the pivot moves, the anchored point stays: the panel now hangs below-left of it
    ExpectCorners(panel, {{-500, -100}, {100, 100}});
    EXPECT_EQ(panel.anchoredPosition(), glm::vec2(100, 100));
}

TEST_F(LayoutTest, MovingTheTransformRewritesAnchoredPosition) {
    Resize(1080, 1920);
    RectTransform& hand = Make("Hand", {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {50, 50});
    // The anchor is the lower-right corner at x = 1080, so the anchored x becomes 500 - 1080 =
    // -580.
    hand.SetPosition({500, 700, 0});  // a screen point: screen-space canvases are in pixels
    EXPECT_EQ(hand.anchoredPosition(), glm::vec2(500 - 1080, 700));
    // At scale 0.5 the 580 units are 290 pixels, which puts the hand at x = 540 - 290 = 250.
    Resize(540, 960);
    EXPECT_NEAR(hand.position().x, 540 - 580 * 0.5f, 1e-3) << "kept relative to its anchor";
    // The move is in world space: y goes from 350 to 360 pixels, and 360 / 0.5 = 720 units.
    hand.Translate({0, 10, 0}, true);
    EXPECT_NEAR(hand.anchoredPosition().y, 720, 1e-3) << "10 pixels are 20 units at scale 0.5";
}

TEST_F(LayoutTest, ReparentingKeepsWorldPoseOrAnchoredPositionAsAsked) {
    Resize(1080, 1920);
    RectTransform& left = Make("Left", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {500, 500});
    RectTransform& right = Make("Right", {0, 0}, {0, 0}, {0, 0}, {500, 0}, {500, 1000});
    RectTransform& item = Make("Item", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 100}, &left);
    ExpectCorners(item, {{10, 390}, {110, 490}});

    // Keeping the world pose means rewriting the anchored position. The pivot stays at (10, 490),
    // but the new parent's upper-left corner is at (500, 1000), which leaves (-490, -510).
    item.SetParent(&right, true);
    ExpectCorners(item, {{10, 390}, {110, 490}});
    EXPECT_EQ(item.anchoredPosition(), glm::vec2(-490, -510));

    // Going back with the pose kept restores (10, -10), so the next call starts from the authored
    // value.
    item.SetParent(&left, true);
    // With the pose not kept, the anchored position survives and the item moves: its upper-left
    // corner lands at (500 + 10, 1000 - 10) = (510, 990).
    item.SetParent(&right, false);
    EXPECT_EQ(item.anchoredPosition(), glm::vec2(10, -10));
    ExpectCorners(item, {{510, 890}, {610, 990}});  // at its anchors in the new parent
}

TEST_F(LayoutTest, InstantiatedCopiesLandAtTheirAnchorsInTheNewParent) {
    Resize(1080, 1920);
    // A template kept outside the canvas, as prefabs are.
    auto& templ = world.CreateGameObject("Coin");
    auto& rt = templ.AddComponent<RectTransform>();
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetPivot({1, 1});
    rt.SetSizeDelta({100, 100});
    rt.SetAnchoredPosition({-10, -10});
    world.CreateGameObject("Shine", &templ.transform()).AddComponent<RectTransform>().SetSizeDelta({20, 20});

    // Stretches over the whole canvas, so the copy's upper-right anchor is at (1080, 1920) and its
    // own upper-right corner at (1070, 1910).
    RectTransform& layer = Make("Layer", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject& copy = Instantiate(templ, &layer);
    auto* copyRect = RectTransform::Of(copy);
    ASSERT_NE(copyRect, nullptr);
    EXPECT_EQ(copyRect->anchoredPosition(), glm::vec2(-10, -10));
    ExpectCorners(*copyRect, {{970, 1810}, {1070, 1910}});
    auto* shine = RectTransform::Of(*copy.children().front());
    ASSERT_NE(shine, nullptr);
    ExpectCorners(*shine, {{1010, 1850}, {1030, 1870}});  // the copy's child centred in it
}

TEST_F(UIFixture, ScreenPointsMapIntoRects) {
    Canvas& canvas = MakeCanvas("C");
    RectTransform& rt = MakeRect("R", canvas.transform(), 100, 100, 200, 100);
    glm::vec2 local;
    // The local point is measured from the rect's lower-left corner: (200 - 100, 150 - 100) =
    // (100, 50). The right edge is at 300, so x = 299 hits and x = 301 misses.
    ASSERT_TRUE(rt.ScreenPointToLocal({200, 150}, local));
    EXPECT_NEAR(local.x, 100, 1e-3);
    EXPECT_NEAR(local.y, 50, 1e-3);
    EXPECT_TRUE(rt.ContainsScreenPoint({299, 199}));
    EXPECT_FALSE(rt.ContainsScreenPoint({301, 150}));
    rt.SetLocalEulerAngles({0, 90, 0});  // edge-on
    // Seen edge-on, the rect's plane runs along the line of sight, so no single point on it
    // matches the screen point and the conversion reports failure.
    EXPECT_FALSE(rt.ScreenPointToLocal({200, 150}, local));
}

}  // namespace
