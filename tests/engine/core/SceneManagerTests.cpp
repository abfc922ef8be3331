/*
 * Checks that the scene manager swaps scenes at the end of a frame, either on request or over
 * several frames. Scenes are registered as builder functions under a name, and a load by that name
 * runs the builder later. Recorders log the hooks of the objects being built and torn down.
 * Objects marked with DontDestroyOnLoad outlive the swap, and an unknown name leaves the active
 * scene as it was.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using testsupport::AddRecorder;
using Log = std::vector<std::string>;

namespace {
void RegisterScenes(World& world, Log& log) {
    // The builder runs at each load and not at registration. It captures the log by reference, so
    // the log must still exist when the scene is built.
    world.sceneManager().RegisterScene("one", [&log](Scene& s) {
        GameObject& root = s.CreateGameObject("Root");
        AddRecorder(root, log, "one");
    });
    world.sceneManager().RegisterScene("two", [&log](Scene& s) {
        GameObject& root = s.CreateGameObject("Root2");
        AddRecorder(root, log, "two");
    });
}
}  // namespace

TEST(SceneManager, LoadReplacesAtTheEndOfTheFrameAndKeepsDontDestroyObjects) {
    Log log;  // outlives the world, whose teardown still records
    World world;
    RegisterScenes(world, log);
    GameObject& keeper = world.CreateGameObject("Keeper");
    world.DontDestroyOnLoad(keeper);

    ASSERT_TRUE(world.sceneManager().LoadScene("one"));
    // LoadScene has accepted the request but built nothing yet; the root appears after the frame.
    EXPECT_EQ(world.sceneManager().GetActiveScene().FindRoot("Root"), nullptr);
    world.RunFrame(0.016f);
    EXPECT_EQ(world.sceneManager().GetActiveScene().name(), "one");
    EXPECT_NE(world.sceneManager().GetActiveScene().FindRoot("Root"), nullptr);

    world.sceneManager().LoadScene("two");
    world.RunFrame(0.016f);
    EXPECT_EQ(world.sceneManager().GetActiveScene().FindRoot("Root"), nullptr);
    EXPECT_NE(world.Find("Keeper"), nullptr);
    // Scene one is built at the end of frame 1, so its Start waits for frame 2. At the end of that
    // frame it is torn down before two is built, and two gets no further than OnEnable.
    EXPECT_EQ(log, (Log{"one.Awake", "one.OnEnable", "one.Start", "one.FixedUpdate", "one.Update", "one.LateUpdate",
                        "one.OnDisable", "one.OnDestroy", "two.Awake", "two.OnEnable"}));
}

TEST(SceneManager, AsyncLoadReportsProgressAndCanBeAwaited) {
    Log log;  // outlives the world, whose teardown still records
    World world;
    RegisterScenes(world, log);
    // Spreads the load over three frame ends, which makes progress climb in steps of 0.3.
    world.sceneManager().asyncLoadFrames = 3;

    struct Loader : Component {
        std::vector<float> progress;
        bool done = false;
        // Polls once per frame. The first sample is taken inside StartRoutine, before a frame has
        // run.
        Routine Load() {
            auto op = world().sceneManager().LoadSceneAsync("one");
            while (!op->isDone) {
                progress.push_back(op->progress);
                co_await NextFrame{};
            }
            done = true;
        }
    };
    GameObject& loaderObject = world.CreateGameObject("Loader");
    // The load replaces the scene this object was made in; if it were destroyed with that scene,
    // its routine would stop before setting done.
    world.DontDestroyOnLoad(loaderObject);
    auto& loader = loaderObject.AddComponent<Loader>();
    loader.StartRoutine(loader.Load());
    for (int i = 0; i < 6; ++i) world.RunFrame(0.016f);
    EXPECT_TRUE(loader.done);
    // Routines run before the end-of-frame load step, so each frame sees the previous frame's progress.
    ASSERT_EQ(loader.progress.size(), 4u);
    EXPECT_FLOAT_EQ(loader.progress[0], 0.f);
    EXPECT_FLOAT_EQ(loader.progress[1], 0.f);
    EXPECT_NEAR(loader.progress[2], 0.3f, 1e-5);
    EXPECT_NEAR(loader.progress[3], 0.6f, 1e-5);
    EXPECT_EQ(world.sceneManager().GetActiveScene().name(), "one");
}

TEST(SceneManager, ActivationWaitsWhileNotAllowed) {
    Log log;  // outlives the world, whose teardown still records
    World world;
    RegisterScenes(world, log);
    auto op = world.sceneManager().LoadSceneAsync("two");
    // Set before a frame has run, so the load cannot activate ahead of it.
    op->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) world.RunFrame(0.016f);
    // Progress stops at 0.9 while activation is held back, however many frames pass.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    op->allowSceneActivation = true;
    // The loading work is already done, so one more frame is enough to activate the scene.
    world.RunFrame(0.016f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world.sceneManager().GetActiveScene().name(), "two");
}

TEST(SceneManager, UnknownSceneIsAnErrorAndChangesNothing) {
    testsupport::LogCapture logs;
    World world;
    EXPECT_FALSE(world.sceneManager().LoadScene("nowhere"));
    // The asynchronous call has no operation to hand out, so it returns null where LoadScene
    // returns false.
    EXPECT_EQ(world.sceneManager().LoadSceneAsync("nowhere"), nullptr);
    world.RunFrame(0.016f);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Scene 'nowhere' couldn't be loaded"));
    // The world's initial scene is still active after the frame in which a swap would have
    // happened.
    EXPECT_EQ(world.sceneManager().GetActiveScene().name(), "Untitled");
}
