/*
 * Checks transform arithmetic and hierarchy rules on small objects with hand-worked poses.
 * Positions and directions are compared within a tolerance because they pass through rotations and
 * scales, while names and pointers are compared exactly. The examples use +Z as forward, and a yaw
 * of 90 degrees turns it to +X.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/World.h"

using namespace engine;

namespace {
// Compares each component within 1e-4 and prints both vectors on failure.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << a.x << "," << a.y << "," << a.z << " vs " << b.x << ","
                                                         << b.y << "," << b.z;
}
}  // namespace

TEST(Transform, ParentingKeepsOrResetsTheWorldPose) {
    World world;
    Transform& parent = world.CreateGameObject("p").transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = world.CreateGameObject("c").transform();
    child.SetPosition({10, 0, 5});

    // Passing true keeps the world pose: the 5 unit offset is halved by the parent's scale of 2 to
    // give 2.5.
    child.SetParent(&parent, true);
    ExpectNear(child.position(), {10, 0, 5});
    ExpectNear(child.localPosition(), {-2.5f, 0, 0});  // +Z of the world is -X of a parent turned 90°
    // The child's local scale must have become 0.5 to cancel the parent's 2.
    ExpectNear(child.lossyScale(), {1, 1, 1});

    Transform& other = world.CreateGameObject("o").transform();
    other.SetLocalPosition({0, 0, 1});
    // Passing false keeps the local values, so the world pose jumps to fit the new parent.
    other.SetParent(&parent, false);
    ExpectNear(other.position(), {12, 0, 0});  // 2× scaled, turned: local +Z lands on world +X
    ExpectNear(other.forward(), {1, 0, 0});

    parent.SetPosition({0, 0, 0});
    // Moving the parent by -10 on X carries the child along by the same amount.
    ExpectNear(child.position(), {0, 0, 5});
}

TEST(Transform, PointAndDirectionRoundTripsAndLookAt) {
    World world;
    Transform& t = world.CreateGameObject("t").transform();
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({30, 45, 10});
    const glm::vec3 p{0.5f, -4, 7};
    ExpectNear(t.InverseTransformPoint(t.TransformPoint(p)), p);
    ExpectNear(t.InverseTransformDirection(t.TransformDirection(p)), p);
    ExpectNear(t.eulerAngles(), {30, 45, 10});

    // The point lies 10 units along +Z from the position (1, 2, 3), and the next one 10 units
    // along -X, so the expected directions are plain axes.
    t.LookAt(glm::vec3{1, 2, 13});
    ExpectNear(t.forward(), {0, 0, 1});
    t.LookAt(glm::vec3{-9, 2, 3});
    ExpectNear(t.forward(), {-1, 0, 0});
    ExpectNear(t.up(), {0, 1, 0});
}

TEST(Transform, ChildOrderAndFind) {
    World world;
    Transform& root = world.CreateGameObject("root").transform();
    for (const char* n : {"a", "b", "c"}) world.CreateGameObject(n, &root);
    // Moving the last child to the front shifts the others back: a, b, c becomes c, a, b.
    root.GetChild(2).SetSiblingIndex(0);
    EXPECT_EQ(root.GetChild(0).gameObject().name, "c");
    EXPECT_EQ(root.GetChild(1).gameObject().name, "a");
    // After the reorder index 1 is a, which is why the paths below go through "a".
    world.CreateGameObject("deep", &root.GetChild(1));
    ASSERT_NE(root.Find("a/deep"), nullptr);
    EXPECT_EQ(root.Find("a/none"), nullptr);
    // A search from the world starts its path with the root's name; Transform::Find starts below
    // the transform itself.
    EXPECT_EQ(world.Find("root/a/deep"), &root.Find("a/deep")->gameObject());
    // A cycle is refused.
    root.SetParent(root.Find("a/deep"));
    // Had the call been accepted, root would have become a descendant of itself.
    EXPECT_EQ(root.parent(), nullptr);
}
