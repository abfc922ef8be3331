/*
 * Runs fades and a colour tween in a bare world without a canvas, and checks the values they end
 * on and that destroying the target stops them.
 */
#include "engine/ui/UITweens.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Image.h"

using namespace engine;

TEST(UITweens, FadesReachTheirValueAndKeepTheColourChannels) {
    World world;
    GameObject& go = world.CreateGameObject("panel");
    auto& group = go.AddComponent<CanvasGroup>();
    auto& image = go.AddComponent<Image>();
    image.color = {0.2f, 0.4f, 0.6f, 1.f};
    Fade(group, 0.f, 0.5f).SetEase(Ease::Linear);
    Fade(image, 0.25f, 0.5f).SetEase(Ease::Linear);
    for (int i = 0; i < 15; ++i) world.RunFrame(1.f / 60);  // a quarter second
    // Halfway through a linear fade from 1 to 0. Each frame moves it by 1/30, so the tolerance
    // allows for one frame more or less.
    EXPECT_NEAR(group.alpha, 0.5f, 0.05f);
    for (int i = 0; i < 30; ++i) world.RunFrame(1.f / 60);
    EXPECT_FLOAT_EQ(group.alpha, 0.f);
    EXPECT_FLOAT_EQ(image.color.w, 0.25f);
    EXPECT_FLOAT_EQ(image.color.x, 0.2f);
    EXPECT_FLOAT_EQ(image.color.z, 0.6f);
}

TEST(UITweens, ATweenDiesWithItsElement) {
    World world;
    GameObject& go = world.CreateGameObject("panel");
    auto& image = go.AddComponent<Image>();
    bool completed = false;
    Color(image, glm::vec4(1, 0, 0, 1), 1.f).OnComplete([&completed] { completed = true; });
    world.RunFrame(1.f / 60);
    Destroy(go);
    // Ninety frames are 1.5 seconds, well past the tween's one second, so a surviving tween would
    // have completed.
    for (int i = 0; i < 90; ++i) world.RunFrame(1.f / 60);
    EXPECT_FALSE(completed);
}
