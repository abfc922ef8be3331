#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Joint.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using namespace physicstest;

namespace {

// Degrees the object has turned about world y since it was created facing +z.
float Yaw(const Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Joints hold at the velocity level: a body spinning at several radians per second drifts a few centimetres
// off its pivot before the correction pulls it back.
constexpr float kPivotSlack = 0.035f;

// A door 1 m wide hinged on its left edge to the world, about +y, allowed to open from 0 to 90 degrees.
struct Door {
    explicit Door(World& world) {
        auto& box = Box(world, "Door", {0.5f, 0, 0}, {1, 2, 0.1f});
        body = &box.gameObject().AddComponent<Rigidbody>();
        body->useGravity = false;
        body->angularDrag = 0;
        joint = &box.gameObject().AddComponent<Joint>();
        joint->type = JointType::Hinge;
        joint->anchor = {-0.5f, 0, 0};
        joint->axis = {0, 1, 0};
        joint->lowLimit = 0;
        joint->highLimit = 90;
    }
    Rigidbody* body;
    Joint* joint;
};

}  // namespace

TEST(Joints, HingeTurnsOnlyWithinItsLimitsAboutTheAnchor) {
    World world;
    Door door(world);
    Step(world);
    ASSERT_TRUE(door.joint->isConnected());
    Transform& t = door.body->transform();
    // A push on the free edge towards -z turns the door about +y (opening) until the limit stops it.
    door.body->AddForceAtPosition({0, 0, -2}, {1, 0, 0}, ForceMode::Impulse);
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
        Step(world);
        widest = std::max(widest, Yaw(t));
        ASSERT_NEAR(glm::length(t.TransformPoint({-0.5f, 0, 0})), 0, kPivotSlack)
            << "the hinge edge stays put";
    }
    EXPECT_NEAR(widest, 90, 5);
    // Slammed the other way, it closes but does not swing through.
    door.body->SetAngularVelocity({0, -6, 0});
    float narrowest = 90;
    for (int i = 0; i < 60; ++i) {
        Step(world);
        narrowest = std::min(narrowest, Yaw(t));
        ASSERT_NEAR(glm::length(t.TransformPoint({-0.5f, 0, 0})), 0, kPivotSlack);
    }
    EXPECT_NEAR(narrowest, 0, 5);
}

TEST(Joints, ConeTwistHoldsThePivotAndLimitsTheSwing) {
    World world;
    // A rod hanging from a pivot at the origin, pushed hard sideways.
    auto& rod = MakeObject(world, "Rod", {0, -0.5f, 0}).AddComponent<CapsuleCollider>();
    rod.radius = 0.05f;
    rod.height = 1;
    Rigidbody& body = rod.gameObject().AddComponent<Rigidbody>();
    Joint& joint = rod.gameObject().AddComponent<Joint>();
    joint.anchor = {0, 0.5f, 0};
    joint.axis = {0, 1, 0};
    joint.swing1Limit = joint.swing2Limit = 30;
    joint.twistLimit = 10;
    Step(world);
    float widest = 0;
    body.AddForce({8, 0, 0}, ForceMode::VelocityChange);
    for (int i = 0; i < 100; ++i) {
        Step(world);
        const glm::vec3 down = -rod.transform().up();
        widest = std::max(widest, glm::degrees(std::acos(std::clamp(-down.y, -1.f, 1.f))));
        // Bullet corrects joint drift over a few steps; at 8 m/s a few centimetres open up briefly.
        ASSERT_NEAR(glm::length(rod.transform().TransformPoint({0, 0.5f, 0})), 0, 0.06f) << "step " << i;
    }
    EXPECT_GT(widest, 20);
    EXPECT_LT(widest, 45) << "a hard push overshoots the limit a little, a free joint would swing past 90";
}

TEST(Joints, RebuildingABodyKeepsTheJointAndItsRestPose) {
    World world;
    Door door(world);
    Step(world, 2);
    door.body->AddForceAtPosition({0, 0, -2}, {1, 0, 0}, ForceMode::Impulse);
    Step(world, 3);
    const float yaw = Yaw(door.body->transform());
    ASSERT_GT(yaw, 5);
    // A handle added to the door changes its shape and centre of mass; the hinge must not move.
    Box(world, "Handle", {0.4f, 0, 0.1f}, {0.05f, 0.2f, 0.1f}, 0, &door.body->transform());
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
        Step(world);
        widest = std::max(widest, Yaw(door.body->transform()));
        ASSERT_NEAR(glm::length(door.body->transform().TransformPoint({-0.5f, 0, 0})), 0, kPivotSlack);
    }
    EXPECT_TRUE(door.joint->isConnected());
    EXPECT_NEAR(widest, 90, 5) << "the limits still count from the first rest pose";
    Destroy(door.body->gameObject());
    Step(world);
}

TEST(Joints, JointToADestroyedBodyLetsGoWithoutDangling) {
    World world;
    auto& top = Box(world, "Top", {0, 2, 0}, {0.2f, 0.2f, 0.2f});
    Rigidbody& anchor = top.gameObject().AddComponent<Rigidbody>();
    anchor.isKinematic = true;
    Rigidbody& weight = Ball(world, "Weight", {0, 1, 0}, 0.1f);
    Joint& joint = weight.gameObject().AddComponent<Joint>();
    joint.connectedBody = &anchor;
    joint.anchor = {0, 1, 0};
    Step(world, 20);
    EXPECT_TRUE(joint.isConnected());
    EXPECT_NEAR(weight.transform().position().y, 1, 0.02f);
    Destroy(top.gameObject());
    Step(world, 20);
    EXPECT_FALSE(joint.isConnected());
    EXPECT_LT(weight.transform().position().y, 0.5f);
}
