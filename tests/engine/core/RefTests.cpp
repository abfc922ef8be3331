/*
 * Checks that Ref handles stop resolving once their object is destroyed, even after new objects
 * have been created. Destruction is requested first and takes effect when a frame ends, so each
 * test runs a frame before expecting null. Handles to an interface must follow the component
 * behind it, and a Transform cannot be destroyed by itself.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/LogCapture.h"

using engine::Ref;
using engine::World;

namespace {
struct Health : engine::Component {
    int value = 3;
};
struct IHittable {
    virtual ~IHittable() = default;
    virtual int Hits() const = 0;
};
// IHittable is not derived from Component, so a handle to it has to find out which component
// stands behind the pointer.
struct Target : engine::Component, IHittable {
    int Hits() const override { return 7; }
};
}  // namespace

TEST(Ref, ReadsNullAfterDestroyAndNeverResolvesToTheSlotsNextOwner) {
    World world;
    auto& go = world.CreateGameObject("a");
    auto& health = go.AddComponent<Health>();
    Ref<engine::GameObject> objectRef = &go;
    Ref<Health> healthRef = &health;
    EXPECT_EQ(healthRef->value, 3);

    engine::Destroy(go);
    EXPECT_TRUE(objectRef);  // still alive until the end of the frame
    world.RunFrame(0.016f);
    EXPECT_FALSE(objectRef);
    // Only the object was destroyed, yet the handle to its component goes null with it.
    EXPECT_FALSE(healthRef);
    EXPECT_EQ(healthRef.Get(), nullptr);

    // New objects reuse freed slots; the old handles must not see them.
    for (int i = 0; i < 4; ++i) world.CreateGameObject("n").AddComponent<Health>();
    EXPECT_EQ(healthRef.Get(), nullptr);
    EXPECT_EQ(objectRef.Get(), nullptr);
}

TEST(Ref, InterfaceHandlesResolveThroughTheComponent) {
    World world;
    auto& target = world.CreateGameObject("t").AddComponent<Target>();
    // The cast yields the interface part of the object, so the handle is built without naming
    // Target.
    Ref<IHittable> hittable = static_cast<IHittable*>(&target);
    ASSERT_TRUE(hittable);
    EXPECT_EQ(hittable->Hits(), 7);
    world.Destroy(&target);
    world.RunFrame(0.016f);
    EXPECT_FALSE(hittable);
}

TEST(Ref, DestroyingTheTransformIsRefusedWithAnError) {
    testsupport::LogCapture logs;
    World world;
    auto& go = world.CreateGameObject("a");
    world.Destroy(&go.transform());
    world.RunFrame(0.016f);
    // The object survives the frame in which a destroy would have taken effect, so the request was
    // dropped and not just delayed.
    EXPECT_NE(world.Find("a"), nullptr);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Transform"));
}
