/*
 * Tests the slide and fade that UIAnimation plays when a panel hides or shows. A test makes an
 * animated panel on a layer, calls Hide or Show, and runs frames until the tweens have had time to
 * finish. The frames run at time scale 0, so the tweens must follow real time to get anywhere.
 * Distances come from the fixture's 1000 x 2000 screen.
 */
#include "src/ui/UIAnimation.h"

#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/src/ui/PanelFixture.h"

using namespace uipanels;

namespace {

struct UIAnimationTest : PanelFixture {
    UI::UIAnimation& MakeAnimated(UI::RevealAnimSide side) {
        auto& go = world.CreateGameObject("Panel", &root->layers[3]->transform());
        // The rect gets its size and place before UIAnimation is added, because the position at
        // creation is the one Show returns to.
        auto& rect = go.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({400, 300});
        rect.SetAnchoredPosition({100, 50});
        go.AddComponent<engine::CanvasGroup>();
        auto& animation = go.AddComponent<UI::UIAnimation>();
        animation.revealAnim = side;
        animation.animDur = 0.25f;
        animation.alphaDuration = 0.1f;
        animation.animDelay = 0.05f;
        return animation;
    }
    /// Real seconds pass; the game itself is paused.
    void RunPaused(float seconds) {
        // The time scale stays at 0 after the call, so later frames in the same test are paused
        // too.
        world.time.SetTimeScale(0);
        for (float t = 0; t < seconds; t += 1.f / 60) Frame();
    }
};

TEST_F(UIAnimationTest, HideSlidesHalfAScreenFromWhereItIsAndShowReturnsToTheCreationPoint) {
    struct Case {
        UI::RevealAnimSide side;
        glm::vec3 offset;
    };
    // Half of 1000 x 2000 gives 500 sideways and 1000 up or down, with y growing upwards.
    const Case cases[] = {
        {UI::RevealAnimSide::UP, {0, 1000, 0}},
        {UI::RevealAnimSide::RIGHT, {500, 0, 0}},
        {UI::RevealAnimSide::LEFT, {-500, 0, 0}},
        {UI::RevealAnimSide::DOWN, {0, -1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        UI::UIAnimation& animation = MakeAnimated(c.side);
        const glm::vec3 created = animation.transform().position();
        EXPECT_TRUE(animation.isVisible());
        // Moved by layout after creation: Hide counts from here, Show goes back to the creation point.
        const glm::vec3 moved = created + glm::vec3(30, 0, 0);
        animation.transform().SetPosition(moved);

        animation.Hide();
        animation.Hide();  // idempotent: no second slide
        EXPECT_FALSE(animation.isVisible());
        // 0.5 s covers the longest path, 0.05 s of delay plus 0.25 s of slide; the fade takes 0.1
        // s.
        RunPaused(0.5f);
        const glm::vec3 hidden = animation.transform().position();
        EXPECT_NEAR(hidden.x, moved.x + c.offset.x, 1e-3);
        EXPECT_NEAR(hidden.y, moved.y + c.offset.y, 1e-3);
        EXPECT_FLOAT_EQ(animation.GetComponent<engine::CanvasGroup>()->alpha, 0.f);

        animation.Show();
        RunPaused(0.5f);
        EXPECT_TRUE(animation.isVisible());
        // Show ends 30 units left of where Hide began, since the layout move is not remembered.
        EXPECT_NEAR(animation.transform().position().x, created.x, 1e-3);
        EXPECT_NEAR(animation.transform().position().y, created.y, 1e-3);
        EXPECT_FLOAT_EQ(animation.GetComponent<engine::CanvasGroup>()->alpha, 1.f);
        engine::Destroy(animation.gameObject());
        Frame();
    }
}

TEST_F(UIAnimationTest, ShowWaitsForItsDelayAndDestroyingThePanelStopsItsTweens) {
    UI::UIAnimation& animation = MakeAnimated(UI::RevealAnimSide::DOWN);
    animation.animDelay = 1.0f;
    animation.Hide();
    RunPaused(0.5f);
    const glm::vec3 hidden = animation.transform().position();
    animation.Show();
    // Half of the 1 s delay has passed, so the panel must not have moved along y, the axis a DOWN
    // slide uses.
    RunPaused(0.5f);
    EXPECT_NEAR(animation.transform().position().y, hidden.y, 1e-3) << "still within the delay";
    auto& tweens = world.GetSystem<engine::TweenSystem>();
    // A tween still waiting for its delay counts as active.
    EXPECT_GT(tweens.ActiveTweens(), 0u);
    engine::Destroy(animation.gameObject());
    Frame();
    // This panel is the sole source of tweens here, so the count must drop to zero, and none is
    // left to write to a destroyed object.
    EXPECT_EQ(tweens.ActiveTweens(), 0u);
}

}  // namespace
