/*
 * Checks which contact and trigger callbacks the physics step delivers, in which order and with
 * what data. Reporter components on the objects write one line per enter or exit into a shared log
 * and merely count stays; the tests then compare the log, often as a whole, so that an extra or
 * misplaced event fails too. A table of cases changes the world from inside a callback. The last
 * tests cover the layer matrix, which decides whether two objects collide at all, and the names of
 * the layers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using namespace physicstest;

namespace {

using Log = std::vector<std::string>;

// Writes "<label> <event> <other>" lines and keeps what the last solid contact reported.
struct Reporter : Component {
    // Not owned. The tests declare the log before the world, so it outlives the reporters that
    // write to it.
    Log* log = nullptr;
    std::string label;
    int stays = 0;
    // Optional; runs after the enter line is written, for solid contacts and triggers alike.
    std::function<void(Reporter&, GameObject& other)> onEnter;
    glm::vec3 normal{0}, relativeVelocity{0}, impulse{0}, point{0};
    int contacts = 0;

    void Write(const char* what, const GameObject& other) {
        log->push_back(label + " " + what + " " + other.name);
    }
    // Overwrites the values of the previous contact. Normal and point keep their old values when
    // there is no contact point.
    void Keep(const Collision& c) {
        contacts = c.contactCount();
        relativeVelocity = c.relativeVelocity;
        impulse = c.impulse;
        if (contacts > 0) {
            normal = c.GetContact(0).normal;
            point = c.GetContact(0).point;
            EXPECT_EQ(&c.GetContact(0).otherCollider->gameObject(), c.gameObject);
        }
    }
    void OnCollisionEnter(const Collision& c) override {
        Keep(c);
        Write("enter", *c.gameObject);
        if (onEnter) onEnter(*this, *c.gameObject);
    }
    void OnCollisionStay(const Collision& c) override {
        // Stays replace what the enter stored, so a test that wants the impact values must read
        // them before it steps again.
        Keep(c);
        ++stays;
    }
    void OnCollisionExit(const Collision& c) override {
        // An exit carries no contact points, so the values kept from the last touch are left
        // alone.
        EXPECT_EQ(c.contactCount(), 0);
        Write("exit", *c.gameObject);
    }
    void OnTriggerEnter(Collider& other) override {
        Write("trigger-enter", other.gameObject());
        if (onEnter) onEnter(*this, other.gameObject());
    }
    // Shares the counter with solid contacts.
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider& other) override { Write("trigger-exit", other.gameObject()); }
};

// Must run before the first step that can touch the object, since Write uses the log pointer
// without a check.
Reporter& Report(GameObject& go, Log& log, std::string label) {
    auto& r = go.AddComponent<Reporter>();
    r.log = &log;
    r.label = std::move(label);
    return r;
}

int Count(const Log& log, const std::string& line) {
    return int(std::count(log.begin(), log.end(), line));
}

// Steps until the log has a line or the budget runs out.
bool StepUntil(World& world, const Log& log, const std::string& line, int budget = 200) {
    // Looks at the log before each step, so the world stops right after the step that wrote the
    // line and the reporters still hold the values of that moment.
    for (int i = 0; i < budget; ++i) {
        if (Count(log, line) > 0) return true;
        Step(world);
    }
    return Count(log, line) > 0;
}

}  // namespace

TEST(Contacts, BallLandingEntersOnceStaysWhileRestingAndExitsWhenLifted) {
    Log log;
    World world;
    Reporter& floor = Report(Floor(world).gameObject(), log, "floor");
    Rigidbody& ball = Ball(world, "Ball", {0, 1.5f, 0});
    Reporter& self = Report(ball.gameObject(), log, "ball");
    ASSERT_TRUE(StepUntil(world, log, "ball enter Floor"));
    // Both sides must have heard of the contact in the same step.
    EXPECT_EQ(Count(log, "floor enter Ball"), 1);

    // A fall of one metre: about 4.4 m/s. The other object's velocity minus this one's.
    EXPECT_NEAR(self.relativeVelocity.y, 4.43f, 0.35f);
    // Each side sees the other's velocity minus its own, so the two values are opposite.
    EXPECT_NEAR(floor.relativeVelocity.y, -self.relativeVelocity.y, 1e-4f);
    EXPECT_GE(self.contacts, 1);
    // The normal points from the other object towards the one being told: up for the ball, down
    // for the floor.
    EXPECT_NEAR(glm::length(self.normal - glm::vec3{0, 1, 0}), 0, 1e-3f);
    EXPECT_NEAR(glm::length(floor.normal - glm::vec3{0, -1, 0}), 0, 1e-3f);
    EXPECT_NEAR(self.point.y, 0, 0.1f);  // it sinks in by up to a step's travel before the contact resolves
    EXPECT_GT(self.impulse.y, 0);

    Step(world, 150);
    EXPECT_EQ(Count(log, "ball enter Floor"), 1);
    // Only a lower bound, because stays stop once the ball falls asleep.
    EXPECT_GT(self.stays, 20);
    EXPECT_GT(floor.stays, 20);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(log.end() ==
                std::find_if(log.begin(), log.end(), [](auto& l) { return l.find("exit") != l.npos; }));

    // Moves the ball out of contact directly; one step is enough for both sides to hear the exit.
    ball.transform().SetPosition({0, 5, 0});
    Step(world);
    EXPECT_EQ(Count(log, "ball exit Floor"), 1);
    EXPECT_EQ(Count(log, "floor exit Ball"), 1);
}

TEST(Contacts, RestingBodyFallsAsleepWithoutLosingItsContact) {
    Log log;
    World world;
    Report(Floor(world).gameObject(), log, "floor");
    // Starts 0.1 above its resting height, so it settles quickly and has 300 steps to fall asleep.
    Rigidbody& ball = Ball(world, "Ball", {0, 0.6f, 0});
    Reporter& self = Report(ball.gameObject(), log, "ball");
    Step(world, 300);
    ASSERT_TRUE(ball.IsSleeping());
    const int stays = self.stays;
    Step(world, 20);
    EXPECT_EQ(self.stays, stays) << "a sleeping pair reports no stays";
    // Falling asleep must not look like a separation: there is one enter on each side and no exit.
    EXPECT_EQ(log, (Log{"floor enter Ball", "ball enter Floor"}));
    ball.WakeUp();
    Step(world, 5);
    EXPECT_GT(self.stays, stays);
    EXPECT_EQ(log.size(), 2u) << "waking continues the contact instead of entering again";
}

TEST(Contacts, KinematicBodyCrossingATriggerEntersStaysAndExitsStaticOnesStaySilent) {
    Log log;
    World world;
    auto& zone = Box(world, "Zone", {0, 0, 0}, {1, 1, 1});
    zone.isTrigger = true;
    Reporter& zoneReport = Report(zone.gameObject(), log, "zone");
    // It reports to the same log, so an event between these two static objects would break the
    // exact comparison below.
    auto& post = Sphere(world, "Post", {0, 0, 0}, 0.2f);  // static, inside the zone from the start
    Report(post.gameObject(), log, "post");
    auto& mover = Sphere(world, "Mover", {-2, 0, 0}, 0.2f);
    auto& body = mover.gameObject().AddComponent<Rigidbody>();
    body.isKinematic = true;
    Report(mover.gameObject(), log, "mover");
    for (int i = 1; i <= 40; ++i) {
        // Goes from -2 to 2 in 40 moves of 0.1, which passes through the whole zone and out on the
        // far side.
        body.MovePosition({-2 + 0.1f * float(i), 0, 0});
        Step(world);
    }
    EXPECT_EQ(log, (Log{"zone trigger-enter Mover", "mover trigger-enter Zone", "zone trigger-exit Mover",
                        "mover trigger-exit Zone"}));
    // Inside while its centre is within 0.7 of the zone's centre: 14 positions, the first of them the enter.
    EXPECT_NEAR(zoneReport.stays, 13, 1);
}

TEST(Contacts, TriggerOnAChildOfARigidbodyReportsToBothObjectsAndNeverPushes) {
    Log log;
    World world;
    Floor(world);
    Rigidbody& carrier = Ball(world, "Carrier", {0, 0.5f, 0});
    // Without gravity the carrier has no reason to move, so a shift would come from a push.
    carrier.useGravity = false;
    auto& sensor = Box(world, "Sensor", {0, 1, 0}, {1.5f, 1.5f, 1.5f}, 0, &carrier.transform());
    sensor.isTrigger = true;
    Report(sensor.gameObject(), log, "sensor");
    Report(carrier.gameObject(), log, "carrier");
    Box(world, "Rock", {1, 1.5f, 0}, {0.5f, 0.5f, 0.5f});
    Step(world, 3);
    // The sensor's object hears the trigger first, then the object that holds the body. The sensor
    // reports nothing about its own carrier.
    EXPECT_EQ(log, (Log{"carrier enter Floor", "sensor trigger-enter Rock", "carrier trigger-enter Rock"}));
    EXPECT_EQ(sensor.attachedRigidbody(), &carrier);
    EXPECT_NEAR(carrier.transform().position().x, 0, 1e-3f) << "a trigger does not push";
    EXPECT_NEAR(carrier.transform().position().y, 0.5f, 0.02f);
}

namespace {

// One way of changing the world from the crate's callback, with the complete log that must result.
struct CallbackCase {
    const char* name;
    std::function<void(Reporter& self, GameObject& other)> onEnter;
    Log expected;
};

// GoogleTest calls this to show the parameter, so a failure prints the case name.
void PrintTo(const CallbackCase& c, std::ostream* os) {
    *os << c.name;
}

class CallbackSafety : public ::testing::TestWithParam<CallbackCase> {};

}  // namespace

// A ball lands on a crate that stands on the floor. The crate hears the contact first (it was created
// first) and its callback changes the world, then the world runs on. Nothing may dangle (ASan), nothing is
// delivered to a collider that left the simulation or to an object being destroyed, and no exit comes from
// a collider that went away.
TEST_P(CallbackSafety, WorldRunsOnAfterTheCallbackChangesIt) {
    // Declared outside the block so that the world is destroyed before the comparison, and lines
    // written during its destruction would be caught too.
    Log log;
    {
        World world;
        Floor(world);
        auto& crate = Box(world, "Crate", {0, 0.5f, 0}, {1, 1, 1});
        Reporter& reporter = Report(crate.gameObject(), log, "crate");
        // Starts above the crate's top at y 1. If the crate goes away, the ball drops on to the
        // floor, which adds a line to the log.
        Rigidbody& ball = Ball(world, "Ball", {0, 1.8f, 0}, 0.25f);
        Report(ball.gameObject(), log, "ball");
        reporter.onEnter = [&](Reporter& self, GameObject& other) {
            // The change is made for the ball's contact and no other.
            if (other.name == "Ball") GetParam().onEnter(self, other);
        };
        // Long enough for the landing, the change and a fall to the floor afterwards.
        Step(world, 60);
    }
    EXPECT_EQ(log, GetParam().expected);
}

// The expected logs show how the changes differ. A crate that destroys itself is still announced
// to the ball, which then falls to the floor. A crate that disables its collider leaves at once,
// so "ball enter Crate" is missing. When the ball is destroyed or deactivated it hears nothing
// more, and the crate gets no exit.
INSTANTIATE_TEST_SUITE_P(
    Table, CallbackSafety,
    ::testing::Values(
        CallbackCase{"DestroyBoth",
                     [](Reporter& self, GameObject& other) {
                         Destroy(other);
                         Destroy(self.gameObject());
                     },
                     {"crate enter Ball"}},
        CallbackCase{
            "DestroyTheOther", [](Reporter&, GameObject& other) { Destroy(other); }, {"crate enter Ball"}},
        CallbackCase{"DestroySelfTheOtherStillHearsItThenFallsOn",
                     [](Reporter& self, GameObject&) { Destroy(self.gameObject()); },
                     {"crate enter Ball", "ball enter Crate", "ball enter Floor"}},
        CallbackCase{"DeactivateTheOther",
                     [](Reporter&, GameObject& other) { other.SetActive(false); },
                     {"crate enter Ball"}},
        CallbackCase{"DisableOwnColliderMidDelivery",
                     [](Reporter& self, GameObject&) { self.GetComponent<Collider>()->SetEnabled(false); },
                     {"crate enter Ball", "ball enter Floor"}},
        CallbackCase{"AddComponentsDuringTheCallback",
                     [](Reporter& self, GameObject& other) {
                         // Eight new components make the crate's component list grow while the
                         // contact is being delivered. They share the log, so a line from one of
                         // them would show up; none is expected for this contact.
                         for (int i = 0; i < 8; ++i)
                             self.gameObject().AddComponent<Reporter>().log = self.log;
                         other.AddComponent<SphereCollider>().radius = 0.1f;
                     },
                     {"crate enter Ball", "ball enter Crate"}},
        CallbackCase{"QueryAndAddCollidersDuringTheCallback",
                     [](Reporter& self, GameObject&) {
                         // The new box reaches up to y 1 and stands away from the crate. A ray
                         // from y 3 straight down must find it within the same callback, without
                         // waiting for a step.
                         Box(self.world(), "Extra", {5, 0.5f, 5}, {1, 1, 1});
                         RaycastHit hit;
                         EXPECT_TRUE(Physics::Raycast(self.world(), {5, 3, 5}, {0, -1, 0}, hit));
                         EXPECT_EQ(hit.collider->gameObject().name, "Extra");
                     },
                     {"crate enter Ball", "ball enter Crate"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Contacts, DisablingAColliderBetweenStepsIsSilentAndEnablingEntersAgain) {
    Log log;
    World world;
    auto& floor = Floor(world);
    Report(floor.gameObject(), log, "floor");
    Rigidbody& ball = Ball(world, "Ball", {0, 0.5f, 0});
    Report(ball.gameObject(), log, "ball");
    Step(world, 5);
    ASSERT_EQ(log, (Log{"floor enter Ball", "ball enter Floor"}));
    // Off and on again without a step between: the old contact ends without an exit, and the next
    // step reports a new enter.
    floor.SetEnabled(false);
    floor.SetEnabled(true);
    Step(world, 2);
    // Re-registered, the floor now sorts after the ball.
    EXPECT_EQ(log, (Log{"floor enter Ball", "ball enter Floor", "ball enter Floor", "floor enter Ball"}));
    // Cleared so that the next check sees nothing but events caused by the floor's removal.
    log.clear();
    floor.SetEnabled(false);
    Step(world, 10);
    EXPECT_TRUE(log.empty());
    EXPECT_LT(ball.transform().position().y, 0.3f) << "the floor is gone";
}

TEST(Contacts, DestroyingARestingBodyEndsItsPairsWithoutExit) {
    Log log;
    World world;
    Report(Floor(world).gameObject(), log, "floor");
    // The ball has no reporter; the floor is the one that would write an exit if it were told.
    Rigidbody& ball = Ball(world, "Ball", {0, 0.5f, 0});
    Step(world, 5);
    Destroy(ball.gameObject());
    Step(world, 5);
    EXPECT_EQ(log, (Log{"floor enter Ball"}));
}

TEST(CollisionMatrix, IgnoredLayerPairsPassThroughAndRestoringMakesThemCollide) {
    World world;
    Floor(world, Layer::Floor);
    Physics::IgnoreLayerCollision(world, Layer::Enemy, Layer::Floor);
    // Asked with the layers the other way round, since the order of the pair must not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(world, Layer::Floor, Layer::Enemy));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(world, Layer::Floor, Layer::Player));
    // The balls in this test stand 3 apart along x, so they meet the floor but not each other.
    Rigidbody& ghost = Ball(world, "Ghost", {0, 0.6f, 0}, 0.5f, 1, Layer::Enemy);
    Rigidbody& solid = Ball(world, "Solid", {3, 0.6f, 0}, 0.5f, 1, Layer::Player);
    Step(world, 30);
    // With a radius of 0.5, a centre below -0.5 means the whole ball has passed the floor's
    // surface at y 0.
    EXPECT_LT(ghost.transform().position().y, -0.5f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);

    Physics::IgnoreLayerCollision(world, Layer::Enemy, Layer::Floor, false);
    // Same layer as the ghost, made after the pair was restored, so this ball has to land.
    Rigidbody& later = Ball(world, "Later", {-3, 0.6f, 0}, 0.5f, 1, Layer::Enemy);
    Step(world, 30);
    EXPECT_NEAR(later.transform().position().y, 0.5f, 0.02f);

    // Changing an object's layer at run time takes effect at the next step.
    Physics::IgnoreLayerCollision(world, Layer::Player, Layer::Floor);
    Step(world, 30);
    EXPECT_LT(solid.transform().position().y, -0.5f) << "the matrix applies to pairs already touching";
    // Player now ignores Floor, so this ball starts to fall through. A single step does not use up
    // its 0.1 of room, and the change to Default can still catch it on top.
    Rigidbody& switcher = Ball(world, "Switcher", {6, 0.6f, 0}, 0.5f, 1, Layer::Player);
    Step(world);
    switcher.gameObject().layer = Layer::Default;
    Step(world, 30);
    EXPECT_NEAR(switcher.transform().position().y, 0.5f, 0.02f);
}

TEST(CollisionMatrix, LayerTableNamesAndMasks) {
    struct Row {
        const char* name;
        int layer;
    };
    for (const Row& row : {Row{"Default", 0}, Row{"TransparentFX", 1}, Row{"Ignore Raycast", 2},
                           Row{"Water", 4}, Row{"UI", 5}, Row{"Floor", 6}, Row{"Player", 7}, Row{"Enemy", 8},
                           Row{"Ragdoll", 9}, Row{"Preview", 10}, Row{"Special", 11}, Row{"Shield", 12}}) {
        EXPECT_EQ(LayerMask::NameToLayer(row.name), row.layer) << row.name;
        EXPECT_EQ(LayerMask::LayerToName(row.layer), row.name);
    }
    // Unknown and empty names give -1, which must not be used as a shift count.
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // Number 3 has no name in the table and 32 lies past the last bit of a 32-bit mask; both give
    // an empty name.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::GetMask("Ragdoll", "Special"), (1 << 9) | (1 << 11));
    // The unknown name adds no bit, which leaves 64 for Floor alone.
    EXPECT_EQ(LayerMask::GetMask("Floor", "Nope"), 1 << 6);
    // The default mask lacks the Ignore Raycast bit, and adding that one bit gives all layers.
    EXPECT_EQ(Physics::DefaultRaycastLayers & (1 << Layer::IgnoreRaycast), 0);
    EXPECT_EQ(Physics::DefaultRaycastLayers | Physics::IgnoreRaycastLayer, Physics::AllLayers);
}
