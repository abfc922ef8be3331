#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {

template <int N>
struct Late : WorldSystem {
    explicit Late(World&) {}
    int steps = 0;
    void OnAfterLateUpdate() override { ++steps; }
};

// A system that, the first time it runs, causes other systems to be created (as a component enabled by a
// tween callback creates the UI system on first use).
struct Creator : WorldSystem {
    World& world;
    explicit Creator(World& w) : world(w) {}
    void OnAfterLateUpdate() override {
        world.GetSystem<Late<1>>();
        world.GetSystem<Late<2>>();
        world.GetSystem<Late<3>>();
        world.GetSystem<Late<4>>();
        world.GetSystem<Late<5>>();
    }
};

}  // namespace

TEST(WorldSystemTests, SystemsCreatedDuringASystemCallbackWaitForTheNextWalk) {
    World world;
    auto& before = world.GetSystem<Late<0>>();
    world.GetSystem<Creator>();
    auto& after = world.GetSystem<Late<9>>();
    world.RunFrame(1.f / 60);
    EXPECT_EQ(before.steps, 1);
    EXPECT_EQ(after.steps, 1) << "the walk goes on over the systems it started with";
    EXPECT_EQ(world.GetSystem<Late<5>>().steps, 0) << "added during the walk";
    world.RunFrame(1.f / 60);
    EXPECT_EQ(world.GetSystem<Late<1>>().steps, 1);
    EXPECT_EQ(after.steps, 2);
}
