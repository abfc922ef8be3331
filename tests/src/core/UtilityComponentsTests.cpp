/*
 * Both tests build a private World and step it frame by frame. One loads the same scene twice and
 * checks that a single keeper object remains in the persistent scene. The other swaps the
 * limiter's static sleep function for a recorder, so the requested milliseconds can be compared
 * without any real waiting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "src/core/DontDestroyPls.h"
#include "src/core/FrameRateLimiter.h"

TEST(DontDestroyPls, TheFirstObjectSurvivesSceneChangesAndLaterCopiesDestroyThemselves) {
    engine::World world;
    world.sceneManager().RegisterScene(
        "A", [](engine::Scene& s) { s.CreateGameObject("Keeper").AddComponent<Util::DontDestroyPls>(); });
    world.sceneManager().LoadScene("A");
    world.RunFrame(1.f / 60);
    engine::GameObject* first = Util::DontDestroyPls::instance();
    ASSERT_NE(first, nullptr);
    world.sceneManager().LoadScene("A");  // the same scene again brings a second keeper
    world.RunFrame(1.f / 60);
    world.RunFrame(1.f / 60);
    EXPECT_EQ(Util::DontDestroyPls::instance(), first);
    EXPECT_EQ(first->scene(), &world.sceneManager().dontDestroyOnLoadScene());
    // Counting live components shows that the second keeper is really gone, which the instance
    // check alone would not.
    EXPECT_EQ(world.FindObjectsOfType<Util::DontDestroyPls>().size(), 1u);
}

TEST(FrameRateLimiter, SleepsOutTheRestOfEachFrameOnlyBelowSixtyFrames) {
    std::vector<int> slept;
    Util::FrameRateLimiter::sleep = [&](int ms) { slept.push_back(ms); };
    struct Case {
        float maxFrames;
        float frameSeconds;
        std::vector<int> expected;
    };
    // The sleep is the frame budget minus the time used, in whole milliseconds: 1000 / 4 - 10
    // gives 240. At 20 frames the budget is 50 ms, so 80 ms used leaves nothing to sleep.
    const Case cases[] = {
        {30, 0.010f, {23}},                    // 33.3 ms a frame, 10 ms used
        {2, 0.010f, {240}},                    // raised to 4 frames a second
        {60, 0.001f, {}},                      // no limit from 60 up
        {9999, 0.001f, {}}, {20, 0.080f, {}},  // the frame took longer than the budget
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxFrames);
        slept.clear();
        engine::World world;
        auto& limiter = world.CreateGameObject("Limiter").AddComponent<Util::FrameRateLimiter>();
        limiter.MaxFrames = c.maxFrames;
        world.RunFrame(c.frameSeconds);
        EXPECT_EQ(slept, c.expected);
    }
    // The static function holds a lambda that refers to the local vector, so it must be cleared
    // before that vector goes away.
    Util::FrameRateLimiter::sleep = nullptr;
}
