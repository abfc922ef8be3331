/*
 * Checks the UI system from the outside: which element a press reaches, which events its handlers
 * hear and in what order, and what the draw list holds after a frame. A test builds a scene
 * through the fixture, runs frames so that layout and drawing are current, then compares recorded
 * events, raycast results or draw items with values worked out by hand. RoutingTest shares one
 * overlapping scene among the routing tests; the others build their own, up to a touch surface
 * lying under buttons and a scene change during a press.
 */
#include "engine/ui/UISystem.h"

#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

namespace {

/// Overlapping buttons, groups that disable or let presses through, and a higher-sorted canvas that comes
/// first in the hierarchy, over a full-screen touch surface at the bottom.
struct RoutingTest : UIFixture {
    // Both are filled in by the constructor and point to components that live in the world.
    Image* surface = nullptr;
    Button* d = nullptr;

    RoutingTest() {
        Canvas& top = MakeCanvas("Top", 5);  // created first: it would draw below Main by hierarchy alone
        Canvas& back = MakeCanvas("Back", -1);
        Canvas& main = MakeCanvas("Main", 0);

        surface = &MakeStretch("Surface", back.transform()).gameObject().AddComponent<Image>();
        surface->color = {0, 0, 0, 0};  // invisible, yet it catches presses
        // Hits on a background target are listed last and do not count as being over the UI.
        surface->backgroundTarget = true;
        Probe(surface->gameObject(), "Surface");

        // A covers 100..400 on both axes and B covers 300..600, so they share the square 300..400,
        // where the tests press at (350, 350).
        MakeButton("A", main.transform(), 100, 100, 300, 300);
        MakeButton("B", main.transform(), 300, 300, 300, 300);  // later sibling: drawn over A

        auto& pass = MakeStretch("PassThrough", main.transform());
        // The flag works on everything below the group: (250, 1100) lies inside C, which covers
        // 100..400 by 1000..1300, yet a press there goes on to the surface.
        pass.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
        MakeButton("C", pass, 100, 1000, 300, 300);

        auto& inert = MakeStretch("Inert", main.transform());
        // This flag stops the button from acting but not from being hit, so D still shields the
        // surface behind it.
        inert.gameObject().AddComponent<CanvasGroup>().interactable = false;
        d = &MakeButton("D", inert, 600, 1000, 300, 300);
        Probe(d->gameObject(), "D");

        // Top sorts at 5 and Main at 0, so E must win although F's canvas comes later in the
        // hierarchy.
        MakeButton("E", top.transform(), 300, 1500, 300, 300);
        MakeButton("F", main.transform(), 300, 1500, 300, 300);  // same place, lower canvas
    }
};

// Runs every case in the same scene, so the lists are cleared before each press. Each case checks
// both sides: the button that should answer, and whether the surface behind it heard anything.
TEST_F(RoutingTest, APressGoesToTheTopmostTargetOnly) {
    struct Case {
        glm::vec2 at;
        const char* clicked;  // "" = no button
        bool surfacePressed;
        bool overUI;
        const char* why;
    };
    const Case cases[] = {
        {{200, 200}, "A", false, true, "a lone button"},
        {{350, 350}, "B", false, true, "overlap: the later sibling is on top"},
        {{250, 1100}, "", true, false, "blocksRaycasts false lets the press through to the surface"},
        {{700, 1100}, "", false, true, "a non-interactable button still catches the press"},
        {{450, 1650}, "E", false, true, "sortingOrder beats hierarchy order"},
        {{800, 600}, "", true, false, "nothing but the play area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        clicks.clear();
        events.clear();
        Down(c.at);
        EXPECT_EQ(ui.IsPointerOverUI(1), c.overUI);
        // With a single finger down, the question without an id has the same answer as the one for
        // that finger.
        EXPECT_EQ(ui.IsPointerOverUI(), c.overUI);
        Up(c.at);
        EXPECT_EQ(clicks.empty() ? "" : clicks.front(), std::string(c.clicked));
        // Looking at the front entry alone would hide a second button answering the same press, so
        // the count is checked too.
        EXPECT_LE(clicks.size(), 1u);
        EXPECT_EQ(Heard("Surface.Down"), c.surfacePressed);
        EXPECT_EQ(Heard("Surface.Up"), c.surfacePressed);
        // Gives the released pointer one more frame before asking again.
        Frame();
        EXPECT_FALSE(ui.IsPointerOverUI(1)) << "a lifted finger is over nothing";
    }
}

// The point lies where A and B overlap, with the surface behind both, so three hits come back in
// the reverse of the drawing order.
TEST_F(RoutingTest, RaycastAllListsTopmostFirstAndTheSurfaceLast) {
    // The elements were added after their canvases were laid out, so a frame has to run before
    // they can be hit where they belong.
    Frame();
    std::vector<UISystem::RaycastHit> hits;
    ui.RaycastAll({350, 350}, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name, "B");
    EXPECT_EQ(hits[1].gameObject->name, "A");
    EXPECT_EQ(hits[2].gameObject->name, "Surface");
    EXPECT_TRUE(hits[2].background);
    // The single raycast must agree with the first entry of the full list.
    EXPECT_EQ(ui.Raycast({350, 350}), hits[0].graphic);
    // Near the lower-right corner there is no button, and the background target is returned like
    // any other hit.
    EXPECT_EQ(ui.Raycast({999, 5}), surface);
}

// The probe and the Button sit on the same object: the probe's log proves that the events arrive,
// and the empty click list that the Button did not act on them.
TEST_F(RoutingTest, ANonInteractableGroupStillReceivesRawPointerEventsButNoClick) {
    Tap({700, 1100});
    EXPECT_TRUE(Heard("D.Down"));
    EXPECT_TRUE(Heard("D.Click"));
    EXPECT_TRUE(clicks.empty()) << "the Button itself refuses";
    EXPECT_FALSE(d->isPressing());
    EXPECT_EQ(d->currentState(), Selectable::State::Disabled);
    // The tint shows the disabled look although it is the group, and not a setting on the button,
    // that turned it off.
    EXPECT_EQ(d->targetGraphic->tint(), d->colors.disabledColor);
}

// The flags are changed on the live component with no refresh call; the frames run by the next tap
// are enough to pick them up.
TEST_F(RoutingTest, DisablingAGroupAtRunTimeTakesEffectOnTheNextPress) {
    auto* group = world.Find("Main/Inert")->GetComponent<CanvasGroup>();
    group->interactable = true;
    Tap({700, 1100});
    EXPECT_EQ(clicks, std::vector<std::string>{"D"});
    // The button is still interactable here, but it no longer catches the press, so the same point
    // now reaches the surface.
    group->blocksRaycasts = false;
    events.clear();
    Tap({700, 1100});
    EXPECT_TRUE(Heard("Surface.Down"));
    EXPECT_FALSE(Heard("D.Down"));
}

// The child covers 100..200 on both axes and the panel 0..500. Hover follows what lies under the
// finger, while move and up go to the element that took the press.
TEST_F(UIFixture, HoverFollowsAFingerAcrossNestedElementsAndLeavesWhenItLifts) {
    Canvas& canvas = MakeCanvas("C");
    auto& panel = MakeImage("Panel", canvas.transform(), 0, 0, 500, 500);
    Probe(panel.gameObject(), "Panel");
    auto& child = MakeImage("Child", panel.rectTransform(), 100, 100, 100, 100);
    Probe(child.gameObject(), "Child");

    Down({150, 150});
    // Enter events run from the innermost element outwards and come before the press itself.
    EXPECT_EQ(events, (std::vector<std::string>{"Child.Enter", "Panel.Enter", "Child.Down"}));
    events.clear();
    MoveTo({300, 300});
    // (300, 300) is outside the child but inside the panel. The child took the press, so it hears
    // the move even though the finger has left it.
    EXPECT_EQ(events, (std::vector<std::string>{"Child.Exit", "Child.Move"})) << "still inside the panel";
    events.clear();
    MoveTo({700, 300});
    // (700, 300) is outside the panel as well, so the panel's exit follows now, and the move still
    // goes to the child.
    EXPECT_EQ(events, (std::vector<std::string>{"Panel.Exit", "Child.Move"}));
    events.clear();
    Up({700, 300});
    // Both exits have been sent already, so lifting the finger adds only the release.
    EXPECT_EQ(events, (std::vector<std::string>{"Child.Up"})) << "released elsewhere: no click";
}

// The icon is what the press hits, but it has no handler, so the event climbs to its parent, which
// has one.
TEST_F(UIFixture, APointerHandlerOnAParentTakesPressesOnItsChildren) {
    Canvas& canvas = MakeCanvas("C");
    auto& row = MakeRect("Row", canvas.transform(), 0, 0, 600, 200);
    Probe(row.gameObject(), "Row");
    MakeImage("Icon", row, 10, 10, 50, 50);
    Tap({30, 30});
    EXPECT_TRUE(Heard("Row.Down"));
    EXPECT_TRUE(Heard("Row.Click"));
    events.clear();
    // Inside the row's 600 x 200 rect but off the icon, which covers 10..60 on both axes.
    Tap({300, 100});
    EXPECT_TRUE(events.empty()) << "the row has no graphic of its own to catch presses";
}

// Pointer 0 plays the mouse and hovers without a press, so the button goes through Highlighted,
// Pressed, Highlighted again and then Normal.
TEST_F(UIFixture, TheMouseHoversWhenPresent) {
    input.mousePresent = true;
    Canvas& canvas = MakeCanvas("C");
    auto& button = MakeButton("B", canvas.transform(), 0, 0, 100, 100);
    input.InjectPointerMove(0, {50, 50});
    Frame();
    EXPECT_EQ(button.currentState(), Selectable::State::Highlighted);
    // Compared exactly after a single frame, so the tint has to be at its final value by then,
    // with no gradual change.
    EXPECT_EQ(button.targetGraphic->tint(), button.colors.highlightedColor);
    Down({50, 50}, 0);
    EXPECT_EQ(button.currentState(), Selectable::State::Pressed);
    Up({50, 50}, 0);
    EXPECT_EQ(clicks, std::vector<std::string>{"B"});
    EXPECT_EQ(button.currentState(), Selectable::State::Highlighted) << "the mouse is still over it";
    input.InjectPointerMove(0, {500, 500});
    Frame();
    EXPECT_EQ(button.currentState(), Selectable::State::Normal);
}

// ---- draw list ------------------------------------------------------------------------------------

TEST_F(UIFixture, FillParametersAndGroupAlphaReachTheDrawList) {
    Canvas& canvas = MakeCanvas("C");
    auto& group = MakeStretch("Group", canvas.transform());
    // Two nested groups at 0.5 leave 0.5 x 0.5 = 0.25, so the timer's own alpha of 0.8 is drawn as
    // 0.2.
    group.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& inner = MakeStretch("Inner", group);
    inner.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& timer = MakeImage("Timer", inner, 100, 200, 300, 40);
    timer.sprite = "radial_ring";
    timer.color = {1, 0, 0, 0.8f};
    timer.type = ImageType::Filled;
    timer.fillMethod = FillMethod::Radial360;
    timer.fillOrigin = 2;
    timer.fillClockwise = false;
    timer.SetFillAmount(0.25f);
    auto& own = MakeStretch("Own", inner);
    auto& ownGroup = own.gameObject().AddComponent<CanvasGroup>();
    ownGroup.alpha = 0.9f;
    // Without this flag the badge would come out at 0.9 x 0.25 = 0.225 instead of 0.9.
    ownGroup.ignoreParentGroups = true;
    MakeImage("Badge", own, 0, 0, 10, 10);
    Frame();

    const UIDrawList& list = ui.drawList();
    // Groups draw nothing themselves, so the list holds only the timer and then the badge, in
    // hierarchy order.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[1].color.w, 0.9f) << "a group that ignores its parents starts afresh";
    const UIDrawItem& item = list[0];
    EXPECT_EQ(item.kind, UIDrawKind::Image);
    EXPECT_EQ(list.Name(item), "radial_ring");
    EXPECT_EQ(item.imageType, ImageType::Filled);
    EXPECT_EQ(item.fillMethod, FillMethod::Radial360);
    EXPECT_EQ(item.fillOrigin, 2);
    EXPECT_FALSE(item.fillClockwise);
    EXPECT_FLOAT_EQ(item.fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(item.color.w, 0.8f * 0.25f) << "nested groups multiply";
    EXPECT_FLOAT_EQ(item.color.x, 1);
    EXPECT_EQ(item.bounds, (Rect{100, 200, 300, 40}));
    EXPECT_EQ(item.corners[0], glm::vec2(100, 200));
    // Corners 0 and 2 lie opposite each other: from (100, 200), adding the size 300 x 40 gives
    // (400, 240).
    EXPECT_EQ(item.corners[2], glm::vec2(400, 240));
    EXPECT_EQ(item.source, timer.GetId());

    // Far above the full amount of 1. The list is then read again through ui, because a new frame
    // may replace the items that the earlier reference points to.
    timer.SetFillAmount(7);
    Frame();
    EXPECT_FLOAT_EQ(ui.drawList()[0].fillAmount, 1) << "clamped";
}

// High is made first but sorts at 3, so its item comes last. Within Low, a parent comes before its
// child, and the child before the parent's next sibling.
TEST_F(UIFixture, DrawOrderIsSortingOrderThenHierarchyAndHiddenThingsAreLeftOut) {
    Canvas& high = MakeCanvas("High", 3);
    Canvas& low = MakeCanvas("Low", 0);
    MakeImage("H", high.transform(), 0, 0, 10, 10).sprite = "h";
    auto& parent = MakeImage("L1", low.transform(), 0, 0, 10, 10);
    parent.sprite = "l1";
    MakeImage("L1child", parent.rectTransform(), 0, 0, 5, 5).sprite = "l1child";
    MakeImage("L2", low.transform(), 0, 0, 10, 10).sprite = "l2";
    // From here on each image has its own reason to be left out: zero alpha, an inactive object, a
    // disabled component, a place beyond the 1000 pixel width, or a group at alpha 0. One that
    // slipped through would make the list of names too long.
    MakeImage("Invisible", low.transform(), 0, 0, 10, 10).color.w = 0;
    MakeImage("Inactive", low.transform(), 0, 0, 10, 10).gameObject().SetActive(false);
    MakeImage("Disabled", low.transform(), 0, 0, 10, 10).SetEnabled(false);
    MakeImage("Offscreen", low.transform(), 5000, 0, 10, 10);
    auto& faded = MakeStretch("Faded", low.transform());
    faded.gameObject().AddComponent<CanvasGroup>().alpha = 0;
    MakeImage("UnderFaded", faded, 0, 0, 10, 10);
    Frame();

    std::vector<std::string> names;
    // An item's name is looked up through its list, so the names are copied into strings for the
    // comparison.
    for (const UIDrawItem& item : ui.drawList().items()) names.emplace_back(ui.drawList().Name(item));
    EXPECT_EQ(names, (std::vector<std::string>{"l1", "l1child", "l2", "h"}));
}

TEST_F(UIFixture, TextRawImageAndMaskFieldsReachTheDrawList) {
    Canvas& canvas = MakeCanvas("C");
    auto& viewport = MakeRect("Viewport", canvas.transform(), 100, 100, 200, 200);
    viewport.gameObject().AddComponent<RectMask2D>();
    // Starts at (50, 150) inside a viewport that itself starts at (100, 100), so on screen the
    // label covers 150..450 by 250..290, while the mask ends at x = 300.
    auto& label = MakeRect("Label", viewport, 50, 150, 300, 40).gameObject().AddComponent<Text>();
    label.SetText("关卡 12");
    label.fontSize = 30;
    label.alignment = TextAnchor::MiddleCenter;
    label.lineSpacing = 1.5f;
    auto& raw =
        MakeRect("Weapon", canvas.transform(), 0, 500, 400, 400).gameObject().AddComponent<RawImage>();
    raw.texture = "weapon_rt";
    raw.textureId = 42;
    raw.uvRect = {0.25f, 0, 0.5f, 1};
    Frame();

    const UIDrawList& list = ui.drawList();
    // The viewport has a mask but no graphic, so it adds no item of its own.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, UIDrawKind::Text);
    EXPECT_EQ(list.Name(list[0]), "关卡 12");
    EXPECT_FLOAT_EQ(list[0].fontSize, 30);
    EXPECT_EQ(list[0].alignment, TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(list[0].lineSpacing, 1.5f);
    EXPECT_EQ(list[0].clip, (Rect{100, 100, 200, 200})) << "the mask's screen rect";
    EXPECT_EQ(list[1].kind, UIDrawKind::RawImage);
    EXPECT_EQ(list.Name(list[1]), "weapon_rt");
    EXPECT_EQ(list[1].textureId, 42u);
    EXPECT_EQ(list[1].uvRect, (Rect{0.25f, 0, 0.5f, 1}));
    // The raw image is outside the viewport, so its clip is the whole screen.
    EXPECT_EQ(list[1].clip, (Rect{0, 0, 1000, 2000}));

    // A press on the part of the label outside the viewport hits nothing.
    label.raycastTarget = true;
    EXPECT_EQ(ui.Raycast({200, 280}), &label);
    // x = 380 is within the label's 150..450 but past the mask's right edge at 300; x = 200 above
    // is within both.
    EXPECT_EQ(ui.Raycast({380, 280}), nullptr);
}

TEST_F(UIFixture, RotatedAndScaledElementsGiveTheirRealQuadForDrawingAndPresses) {
    Canvas& canvas = MakeCanvas("C");
    auto& rt = MakeRect("Diamond", canvas.transform(), 500, 500, 200, 200);
    // Moves the pivot to the centre, so that the rotation and the scale leave the middle of the
    // square at (500, 500).
    rt.SetPivot({0.5f, 0.5f});
    rt.SetAnchoredPosition({500, 500});
    rt.SetLocalEulerAngles({0, 0, 45});
    rt.SetLocalScale({2, 2, 1});
    rt.gameObject().AddComponent<Image>();
    Frame();
    const UIDrawItem& item = ui.drawList()[0];
    const float half = 200 * std::sqrt(2.f);  // half diagonal of the 400 x 400 square
    EXPECT_NEAR(item.bounds.width, 2 * half, 1e-2);
    // Comes from the scale of 2 alone; the rotation does not change it.
    EXPECT_NEAR(item.pixelsPerUnit, 2, 1e-4);
    EXPECT_NE(ui.Raycast({500, 500 + half - 5}), nullptr) << "near the top tip";
    // The diamond's upper-right edge is where the x and y offsets add up to half, about 283. Here
    // each offset is about 170, so the sum of 339 lies outside, while the bounds reach 283 on each
    // axis.
    EXPECT_EQ(ui.Raycast({500 + half * 0.6f, 500 + half * 0.6f}), nullptr)
        << "inside the bounds, outside the quad";
}

// Guards against a list that still holds an item whose element has gone: the renderer must see one
// item, not the two that were laid out.
TEST_F(UIFixture, TheDrawListIsRemadeWhenSomethingIsDestroyedAfterLayout) {
    Canvas& canvas = MakeCanvas("C");
    auto& image = MakeImage("Gone", canvas.transform(), 0, 0, 10, 10);
    MakeImage("Stays", canvas.transform(), 0, 0, 10, 10);
    Frame();
    ASSERT_EQ(ui.drawList().size(), 2u);

    // A destroy requested during the frame is carried out after layout; the renderer asks at the end.
    struct Renderer : WorldSystem {
        UISystem* ui;
        std::size_t seen = 0;
        explicit Renderer(World& w) : ui(&w.GetSystem<UISystem>()) {}
        // Reads the list at the point in the frame where a real renderer would, after the destroy
        // has been carried out.
        void OnEndOfFrame() override { seen = ui->drawList().size(); }
    };
    // Asking for the system is what creates it, so this has to come before the frame it should
    // watch.
    auto& renderer = world.GetSystem<Renderer>();
    Destroy(image.gameObject());
    Frame();
    EXPECT_EQ(renderer.seen, 1u);
}

TEST_F(UIFixture, WorldSpaceCanvasesKeepTheirTransformAndTakePressesThroughTheCamera) {
    Canvas& canvas = MakeCanvas("World");
    canvas.renderMode = RenderMode::WorldSpace;
    auto& rt = canvas.rectTransform();
    // From here on sizes are world units: 2 wide and 1 high around (0, 0, 10), which puts the
    // first corner at (-1, -0.5, 10).
    rt.SetSizeDelta({2, 1});
    rt.SetPosition({0, 0, 10});
    auto& bar = MakeStretch("Bar", rt).gameObject().AddComponent<Image>();
    Frame();
    EXPECT_EQ(rt.sizeDelta(), glm::vec2(2, 1)) << "not driven by the screen";
    ASSERT_EQ(ui.drawList().size(), 1u);
    EXPECT_TRUE(ui.drawList()[0].worldSpace);
    EXPECT_EQ(ui.drawList()[0].worldCorners[0], glm::vec3(-1, -0.5f, 10));
    // This is the middle of the screen, where the bar will be found once a camera is set.
    EXPECT_EQ(ui.Raycast({500, 1000}), nullptr) << "no camera known";

    // An orthographic camera looking down +z that maps x -5..5 and y -10..10 onto the screen.
    glm::mat4 vp(1);
    // Ten units across 1000 pixels and twenty across 2000 make 100 pixels per unit. The bar is 2
    // units wide, so it covers x = 400..600 on screen: 500 hits and 700 misses.
    vp[0][0] = 1 / 5.f;
    vp[1][1] = 1 / 10.f;
    ui.SetWorldCamera(vp);
    // The draw item's screen bounds are worked out again with the camera during this frame.
    Frame();
    EXPECT_EQ(ui.Raycast({500, 1000}), &bar);
    EXPECT_EQ(ui.Raycast({700, 1000}), nullptr);
    EXPECT_NEAR(ui.drawList()[0].bounds.width, 200, 1e-3);
}

}  // namespace

namespace {

/// The game's pattern: a full-screen, invisible background target that follows one press from down to
/// up, reporting holds every frame from its own Update, with buttons drawn over it.
struct TouchSurface : Component, IPointerDownHandler, IPointerUpHandler, IPointerMoveHandler {
    // The handlers use this without a null check, so it has to be set before the first press.
    std::vector<std::string>* log = nullptr;
    bool pressing = false;
    // Kept up to date by all three handlers, so that Update can report the position without an
    // event of its own.
    glm::vec2 last{0};
    void OnPointerDown(const PointerEventData& d) override {
        pressing = true;
        last = d.position;
        log->push_back("down");
    }
    void OnPointerUp(const PointerEventData& d) override {
        pressing = false;
        last = d.position;
        log->push_back("up");
    }
    void OnPointerMove(const PointerEventData& d) override { last = d.position; }
    // Adds one line per frame while the press lasts, with x cut to a whole number.
    void Update() override {
        if (pressing) log->push_back("hold " + std::to_string(int(last.x)));
    }
};

TEST_F(UIFixture, TheTouchSurfaceFollowsAPressEvenOverButtonsAndNeverSeesPressesOnThem) {
    Canvas& canvas = MakeCanvas("UIRoot");
    auto& surfaceImage = MakeStretch("TapSurface", canvas.transform()).gameObject().AddComponent<Image>();
    surfaceImage.backgroundTarget = true;
    surfaceImage.color.w = 0;
    auto& surface = surfaceImage.gameObject().AddComponent<TouchSurface>();
    surface.log = &events;
    // Covers the top right corner of the screen, 900..1000 by 1900..2000, where the finger slides
    // to.
    MakeButton("Pause", canvas.transform(), 900, 1900, 100, 100);

    Down({100, 100});
    EXPECT_FALSE(ui.IsPointerOverUI(1));
    MoveTo({950, 1950});  // slides over the button: the press stays the surface's
    Up({950, 1950});
    // Pointer events come before Update within a frame: the frame of the press already logs a
    // hold, and the frame of the release logs none.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "hold 100", "hold 950", "up"}));
    EXPECT_TRUE(clicks.empty());

    events.clear();
    // This time the press starts on the button, so the surface must hear nothing at all, not even
    // the release.
    Tap({950, 1950});
    EXPECT_EQ(clicks, std::vector<std::string>{"Pause"});
    EXPECT_TRUE(events.empty());
}

TEST_F(UIFixture, ASceneChangeInTheMiddleOfAPressLeavesNothingDangling) {
    // Makes a scene builder for a given button name. The name is kept as a plain pointer, which
    // works because string literals are passed in. Both scenes put their button in the same place.
    auto build = [this](const char* button) {
        return [this, button](Scene&) {
            Canvas& canvas = MakeCanvas("UI");
            MakeButton(button, canvas.transform(), 0, 0, 500, 500);
        };
    };
    world.sceneManager().RegisterScene("one", build("One"));
    world.sceneManager().RegisterScene("two", build("Two"));
    world.sceneManager().LoadScene("one");
    Frame();
    Down({100, 100});
    ASSERT_TRUE(ui.IsPointerOverUI(1));
    // The finger is still down when the old scene's button goes away.
    world.sceneManager().LoadScene("two");
    Frame();
    MoveTo({120, 120});
    // Scene two's button lies under this point, so a click here would mean that the press had
    // passed from the old button to the new one.
    Up({120, 120});
    EXPECT_TRUE(clicks.empty()) << "the press belonged to a button that is gone";
    // A fresh press must work as usual, which shows that the broken-off one left no state behind.
    Tap({100, 100});
    EXPECT_EQ(clicks, std::vector<std::string>{"Two"});
    // Only the new scene's button is drawn; nothing of the first scene remains.
    EXPECT_EQ(ui.drawList().size(), 1u);
}

}  // namespace
