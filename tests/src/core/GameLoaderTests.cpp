/*
 * Runs the app from its first scene and checks that the launch is counted once and that the
 * loading bar only grows until the level replaces the loader.
 */
#include "src/core/GameLoader.h"

#include "engine/ui/Image.h"
#include "tests/src/core/LevelSceneFixture.h"

using namespace flowtest;

namespace {

struct GameLoaderTest : LevelSceneFixture {};

TEST_F(GameLoaderTest, TheLoaderCountsTheLaunchOnceAndLoadsTheCurrentLevelBehindAFillingBar) {
    Save(7, 0);  // the counter picks the place in the weapon's block of seven: the block's first scene
    // Stretches the load over several frames, so the bar can be sampled while it fills.
    world.sceneManager().asyncLoadFrames = 5;
    ASSERT_TRUE(world.sceneManager().LoadScene(Game::kFirstScene));
    Frame();
    ASSERT_EQ(world.sceneManager().GetActiveScene().name(), "Loader");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("game_counter"), 1);
    engine::GameObject* fill = world.Find("LoadingCanvas/Bar/Fill");
    ASSERT_NE(fill, nullptr);
    engine::Ref<engine::Image> bar = fill->GetComponent<engine::Image>();
    std::vector<float> fills{bar->fillAmount()};
    // The reference turns false when the loader scene is destroyed, which ends the loop. It is
    // tested again after the frame, since that frame may have removed the bar; 20 frames is the
    // upper limit.
    for (int i = 0; i < 20 && bar; ++i) {
        Frame();
        if (bar) fills.push_back(bar->fillAmount());
    }
    EXPECT_EQ(world.sceneManager().GetActiveScene().name(), "Level_01");
    ASSERT_GE(fills.size(), 5u);
    EXPECT_EQ(fills.front(), 0.f);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_GT(fills.back(), 0.5f) << "the bar followed the load";
    EXPECT_FALSE(bar) << "the loader scene is gone";

    Frame();
    // Loading the level directly bypasses the loader, so the counter must stay at 1.
    ASSERT_TRUE(world.sceneManager().LoadScene("Level_01"));
    Frame();
    Frame();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("game_counter"), 1) << "counted per app start, not per level scene";
}

}  // namespace
