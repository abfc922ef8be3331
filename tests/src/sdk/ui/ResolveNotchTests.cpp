/*
 * Checks how a panel's anchors are derived from the screen's safe area. Each fitter sits on a
 * RectTransform under a canvas, and one world frame makes it refit. The anchors are the safe
 * rectangle's edges divided by the resolution, so they run from 0 to 1.
 */
#include "src/sdk/ui/ResolveNotch.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

using namespace Quillora;

namespace {

struct ResolveNotchTest : ::testing::Test {
    engine::World world;
    engine::Input& input = world.GetSystem<engine::Input>();

    // Every call adds a new canvas and panel to the same world. Fitters from earlier table rows
    // keep running beside the new one, and just the returned one is checked.
    ResolveNotch& MakeFitter(bool bannerEnabled) {
        auto& canvas = world.CreateGameObject("Canvas").AddComponent<engine::Canvas>();
        auto& go = world.CreateGameObject("Safe", &canvas.transform());
        go.AddComponent<engine::RectTransform>();
        auto& notch = go.AddComponent<ResolveNotch>();
        notch.bannerEnabled = bannerEnabled;
        return notch;
    }
    static void ExpectAnchors(const engine::RectTransform& rt, glm::vec2 min, glm::vec2 max) {
        EXPECT_NEAR(rt.anchorMin().x, min.x, 1e-5f);
        EXPECT_NEAR(rt.anchorMin().y, min.y, 1e-5f);
        EXPECT_NEAR(rt.anchorMax().x, max.x, 1e-5f);
        EXPECT_NEAR(rt.anchorMax().y, max.y, 1e-5f);
    }
};

TEST_F(ResolveNotchTest, AnchorsFollowTheSafeAreaAndTheBottomInsetOnlyWithABanner) {
    struct Case {
        const char* name;
        glm::ivec2 screen;
        engine::Rect safe;
        bool banner;
        glm::vec2 min, max;
    };
    // Rectangles are x, y, width, height. In the first two rows the safe area spans y 60 to 1900
    // of 2000, giving 0.03 and 0.95; without a banner the lower anchor drops to 0. In the
    // landscape row x spans 100 to 1950 of 2000, giving 0.05 and 0.975.
    const Case cases[] = {
        {"portrait notch and home bar, no banner",
         {1000, 2000},
         {0, 60, 1000, 1840},
         false,
         {0, 0},
         {1, 0.95f}},
        {"portrait notch and home bar, banner",
         {1000, 2000},
         {0, 60, 1000, 1840},
         true,
         {0, 0.03f},
         {1, 0.95f}},
        {"landscape notch on the left",
         {2000, 1000},
         {100, 50, 1850, 950},
         true,
         {0.05f, 0.05f},
         {0.975f, 1}},
        {"no notch", {1080, 1920}, {0, 0, 1080, 1920}, true, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.screen().SetResolution(c.screen.x, c.screen.y);
        input.screen().SetSafeArea(c.safe);
        ResolveNotch& notch = MakeFitter(c.banner);
        world.RunFrame(1.f / 60);
        ASSERT_TRUE(notch.panel) << "the panel is taken from its own object";
        ExpectAnchors(*notch.panel, c.min, c.max);
    }
}

TEST_F(ResolveNotchTest, RefitsWhenTheScreenChangesAndSimulatesAPhoneInThePreview) {
    input.screen().SetResolution(1000, 2000);
    ResolveNotch& notch = MakeFitter(true);
    world.RunFrame(1.f / 60);
    // No safe area has been set yet, so the whole screen counts as safe.
    ExpectAnchors(*notch.panel, {0, 0}, {1, 1});

    input.screen().SetSafeArea({0, 100, 1000, 1800});  // e.g. rotated into a notched orientation
    world.RunFrame(1.f / 60);
    ExpectAnchors(*notch.panel, {0, 0.05f}, {1, 0.95f});

    // The simulated phone replaces the real screen: the fractions now come from a height of 2436,
    // not from the 2000 set above.
    notch.simulate = ResolveNotch::Simulation::iPhoneX;
    world.RunFrame(1.f / 60);
    ExpectAnchors(*notch.panel, {0, 102.f / 2436}, {1, 2304.f / 2436});
}

}  // namespace
