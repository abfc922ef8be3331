/*
 * Checks that a stretched rect with a SafeArea follows the screen's safe area, and that a child
 * anchored to it moves along. The screen is changed directly through the input system, and a frame
 * is run before the corners are read, since that is when the fit is expected.
 */
#include "engine/ui/SafeArea.h"

#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

TEST_F(UIFixture, SafeAreaFitsTheScreenSafeAreaAndRefitsWhenItChanges) {
    Canvas& canvas = MakeCanvas("C");
    auto& safe = MakeStretch("Safe", canvas.transform());
    safe.gameObject().AddComponent<SafeArea>();
    auto& header = MakeRect("Header", safe, 0, 0, 100, 50);
    header.SetAnchors({0, 1}, {0, 1});
    header.SetPivot({0, 1});
    header.SetAnchoredPosition({0, 0});

    // The last two values are width and height, so the top edge is 80 + 1840 = 1920.
    input.screen().SetSafeArea({0, 80, 1000, 1840});  // a notch on top, a bar below
    Frame();
    auto near = [](glm::vec3 got, glm::vec2 want) { return glm::length(glm::vec2(got) - want) < 1e-3f; };
    glm::vec3 c[4];
    safe.GetWorldCorners(c);
    EXPECT_TRUE(near(c[0], {0, 80}));
    EXPECT_TRUE(near(c[2], {1000, 1920}));
    header.GetWorldCorners(c);
    // Corner 1 is the upper left, where the header's pivot sits.
    EXPECT_TRUE(near(c[1], {0, 1920})) << "hangs from the safe top edge";

    input.screen().SetResolution(2000, 1000);  // turned to landscape: the safe area was clipped
    input.screen().SetSafeArea({100, 0, 1800, 1000});
    Frame();
    safe.GetWorldCorners(c);
    EXPECT_TRUE(near(c[0], {100, 0}));
    EXPECT_TRUE(near(c[2], {1900, 1000}));
}
