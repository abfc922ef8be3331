/*
 * Checks how rigid bodies answer forces, blasts, sleep and gravity, how transforms and the physics
 * world keep each other up to date, and how colliders join and leave bodies. Expected values are
 * worked out by hand from the step length kStep, so the tests pin down exact rules instead of
 * rough behaviour. Forces and explosions run as parameter tables, one row per rule. Changes to
 * velocity can often be read at once, while movement shows only after Step, and a moved transform
 * reaches queries after Step or SyncTransforms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using namespace physicstest;

namespace {

constexpr float kG = 9.81f;

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // after one step of a 2 kg body pushed with 10 units
};

// GoogleTest finds this through the argument's namespace and prints the case's name in failures;
// without it the struct would appear as raw bytes.
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

}  // namespace

TEST_P(ForceModes, OneStepChangesVelocityByTheModesRule) {
    World world;
    Rigidbody& body = Ball(world, "b", {0, 0, 0}, 0.5f, 2);
    // Gravity is off so that the push is the only thing changing the velocity, and y can be
    // required to stay at 0.
    body.useGravity = false;
    Step(world);
    body.AddForce({10, 0, 0}, GetParam().mode);
    Step(world);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4f);
    EXPECT_NEAR(body.velocity().y, 0, 1e-6f);
    // A force still stored after its step would be applied again here and double the speed.
    Step(world);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4f) << "forces last one step only";
}

// With 2 kg and a 0.02 s step, 10 units give 10 / 2 * 0.02 = 0.1 m/s as a force, 0.2 as an
// acceleration, 5 as an impulse and 10 as a velocity change. Only the first two depend on time,
// and only Force and Impulse on mass. The names become part of the test names, so they must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Table, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.f / 2 * kStep},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.f * kStep},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.f / 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rigidbody, TorquesAndOffCentrePushesTurnTheBody) {
    World world;
    Rigidbody& ball = Ball(world, "b", {0, 0, 0}, 0.5f, 2);
    ball.useGravity = false;
    // Drag would eat into the spins that are compared with exact values below.
    ball.angularDrag = 0;
    Step(world);
    const glm::vec3 inertia = ball.inertiaTensor();
    EXPECT_NEAR(inertia.x, 0.4f * 2 * 0.25f, 1e-5f);  // solid ball 2/5 m r^2

    ball.AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    // VelocityChange skips the inertia, so the spin is the torque's own value, and it can be read
    // without a step.
    EXPECT_NEAR(ball.angularVelocity().y, 3, 1e-5f);
    // Spins add up, so each check starts again from rest.
    ball.SetAngularVelocity({0, 0, 0});
    ball.AddTorque({0, 0.2f, 0}, ForceMode::Impulse);
    // The inertia is 0.4 * 2 * 0.25 = 0.2, which turns an impulse of 0.2 into 1 rad/s.
    EXPECT_NEAR(ball.angularVelocity().y, 0.2f / inertia.y, 1e-4f);
    ball.SetAngularVelocity({0, 0, 0});

    // A push on the top towards +x: the body moves +x and spins about -z (r x F).
    ball.AddForceAtPosition({1, 0, 0}, {0, 0.5f, 0}, ForceMode::Impulse);
    // The offset does not weaken the push: the body gains the full 1 / 2 = 0.5 m/s as well as the
    // spin of -0.5 / 0.2 = -2.5 rad/s.
    EXPECT_NEAR(ball.velocity().x, 0.5f, 1e-5f);
    EXPECT_NEAR(ball.angularVelocity().z, -0.5f / inertia.z, 1e-4f);
    // The top moves with the body and also with its spin: 0.5 + 2.5 * 0.5 = 1.75 m/s. No step has
    // passed since the push, so {0, 0.5, 0} is still the top of the ball.
    EXPECT_NEAR(
        glm::length(ball.GetPointVelocity({0, 0.5f, 0}) - glm::vec3{0.5f + 0.5f * 0.5f / inertia.z, 0, 0}), 0,
        1e-4f);
}

TEST(Rigidbody, ConstraintsFreezeWorldAxes) {
    World world;
    Rigidbody& body = Ball(world, "b", {0, 5, 0});
    // Gravity stays on, so the frozen y axis has to hold against it as well as against pushes.
    body.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    body.AddForce({3, 0, 0}, ForceMode::VelocityChange);
    body.AddTorque({1, 1, 1}, ForceMode::VelocityChange);
    Step(world, 10);
    EXPECT_NEAR(body.transform().position().y, 5, 1e-5f);
    // The free axis is untouched by the frozen ones: 3 m/s over 10 steps is 0.6 m.
    EXPECT_NEAR(body.transform().position().x, 3 * 10 * kStep, 1e-4f);
    EXPECT_NEAR(glm::length(body.angularVelocity()), 0, 1e-6f);
}

namespace {

// The fields are filled by position in the table below, so their order matters. A radius of 0
// means no falloff, and upwards lowers the point from which the push seems to come.
struct ExplosionCase {
    const char* name;
    glm::vec3 bodyAt;
    float mass;
    ForceMode mode;
    float radius, upwards;
    glm::vec3 expectedVelocity;
};

// Has to share a namespace with ExplosionCase for GoogleTest to find it.
void PrintTo(const ExplosionCase& c, std::ostream* os) {
    *os << c.name;
}

class Explosions : public ::testing::TestWithParam<ExplosionCase> {};

}  // namespace

// A blast of 10 at the origin; balls of radius 0.5, so the distance counts from their near surface.
TEST_P(Explosions, PushAwayFromTheCentreFallingOffWithDistance) {
    const ExplosionCase& c = GetParam();
    World world;
    Rigidbody& body = Ball(world, "b", c.bodyAt, 0.5f, c.mass);
    body.useGravity = false;
    Step(world);
    body.AddExplosionForce(10, {0, 0, 0}, c.radius, c.upwards, c.mode);
    // Comparing whole vectors also catches a push of the right strength in the wrong direction.
    EXPECT_NEAR(glm::length(body.velocity() - c.expectedVelocity), 0, 1e-4f)
        << body.velocity().x << " " << body.velocity().y << " " << body.velocity().z;
}

// Strength is 10 * (1 - distance / radius). A ball centred 4 away has its near surface at 3.5, so
// it gets 10 * 0.65 = 6.5; at 8 away it gets 2.5, and at 11 the surface lies beyond the radius.
// With upwards 2 the direction runs from {0, -2, 0} to {4, 0, 0}, or {4, 2, 0} normalised to
// {0.894, 0.447, 0}, while the strength is still measured from the real centre and stays 6.5. The
// impulse row halves 6.5 for its 2 kg.
INSTANTIATE_TEST_SUITE_P(
    Table, Explosions,
    ::testing::Values(
        ExplosionCase{"NearSideFullDirection", {4, 0, 0}, 1, ForceMode::VelocityChange, 10, 0, {6.5f, 0, 0}},
        ExplosionCase{"FartherIsWeaker", {0, 0, -8}, 1, ForceMode::VelocityChange, 10, 0, {0, 0, -2.5f}},
        ExplosionCase{"BelowPushesDown", {0, -6, 0}, 1, ForceMode::VelocityChange, 10, 0, {0, -4.5f, 0}},
        ExplosionCase{"BeyondTheRadiusNothing", {0, 0, 11}, 1, ForceMode::VelocityChange, 10, 0, {0, 0, 0}},
        ExplosionCase{
            "TouchingGetsEverything", {0.5f, 0, 0}, 1, ForceMode::VelocityChange, 10, 0, {10, 0, 0}},
        ExplosionCase{"UpwardsModifierLifts",
                      {4, 0, 0},
                      1,
                      ForceMode::VelocityChange,
                      10,
                      2,
                      {6.5f * 0.894427f, 6.5f * 0.447214f, 0}},
        ExplosionCase{"ImpulseDividesByMass", {4, 0, 0}, 2, ForceMode::Impulse, 10, 0, {3.25f, 0, 0}},
        ExplosionCase{
            "ZeroRadiusIsFullForceEverywhere", {0, 0, 50}, 1, ForceMode::VelocityChange, 0, 0, {0, 0, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rigidbody, KinematicBodiesIgnorePushesUntilMadeDynamic) {
    World world;
    Rigidbody& body = Ball(world, "b", {0, 5, 0});
    body.isKinematic = true;
    Step(world, 10);
    body.AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Step(world);
    EXPECT_NEAR(body.transform().position().y, 5, 1e-6f);
    // Made dynamic and pushed in the same breath (a shield knocked loose): the push counts.
    body.isKinematic = false;
    body.AddExplosionForce(5, {0, 4, 0}, 10, 0, ForceMode::VelocityChange);
    // Even counted from the ball's centre, 1 m from the blast, the falloff leaves 5 * 0.9 = 4.5
    // m/s.
    EXPECT_GT(body.velocity().y, 4);
    Step(world);
    EXPECT_GT(body.transform().position().y, 5);
}

TEST(Rigidbody, SleepHoldsItStillUntilWokenUp) {
    World world;
    Rigidbody& body = Ball(world, "b", {0, 5, 0});
    Step(world, 3);
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    const float y = body.transform().position().y;
    Step(world, 10);
    // Exact equality, since a sleeping body's position must not change at all.
    EXPECT_EQ(body.transform().position().y, y);
    body.WakeUp();
    Step(world, 10);
    EXPECT_FALSE(body.IsSleeping());
    // From rest, 10 steps of gravity make a drop of about 0.22 m, well past the 0.1 asked for.
    EXPECT_LT(body.transform().position().y, y - 0.1f);
}

TEST(TransformSync, DynamicBodyWritesItsTransformEveryStep) {
    World world;
    Rigidbody& body = Ball(world, "b", {1, 10, 2});
    Step(world, 25);
    // Bullet's integrator: after n steps the fall is g dt^2 n (n + 1) / 2.
    const float expected = 10 - kG * kStep * kStep * 25 * 26 / 2;
    EXPECT_NEAR(body.transform().position().y, expected, 1e-3f);
    EXPECT_NEAR(body.transform().position().x, 1, 1e-6f);
    EXPECT_NEAR(body.velocity().y, -kG * kStep * 25, 1e-3f);
}

TEST(TransformSync, MovingTheTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
    World world;
    Rigidbody& body = Ball(world, "b", {0, 0, 0});
    body.useGravity = false;
    body.SetVelocity({1, 0, 0});
    Step(world, 2);
    body.transform().SetPosition({10, 3, 0});
    Step(world);
    // The jump itself adds no speed: the ball goes on from x = 10 at 1 m/s and covers 0.02 m in
    // the step.
    EXPECT_NEAR(glm::length(body.transform().position() - glm::vec3{10 + kStep, 3, 0}), 0, 1e-4f);
    EXPECT_NEAR(body.velocity().x, 1, 1e-5f);
    RaycastHit hit;
    // The ray shows that the body moved in the physics world too, not just its transform.
    ASSERT_TRUE(Physics::Raycast(world, {10, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, &body);
}

TEST(TransformSync, StaticCollidersFollowTheirTransformsAndParents) {
    World world;
    GameObject& holder = MakeObject(world, "Holder", {0, 0, 0});
    auto& box = Box(world, "Box", {0, 0, 0}, {1, 1, 1}, 0, &holder.transform());
    Step(world);
    auto hitsAt = [&](float x) {
        RaycastHit hit;
        // The hit is examined only if the ray struck something, and must be this very box.
        return Physics::Raycast(world, {x, 5, 0}, {0, -1, 0}, hit) && hit.collider == &box;
    };
    ASSERT_TRUE(hitsAt(0));
    holder.transform().SetPosition({5, 0, 0});
    EXPECT_TRUE(hitsAt(0)) << "queries see the last step until the transforms are synced";
    Physics::SyncTransforms(world);
    EXPECT_FALSE(hitsAt(0));
    EXPECT_TRUE(hitsAt(5));
    // The unit box, centred at x = 5, now spans 2 to 8, so 2.5 and 7.5 lie inside and 8.5 outside.
    // This time Step does the syncing.
    box.transform().SetLocalScale({6, 1, 1});
    Step(world);
    EXPECT_TRUE(hitsAt(2.5f));
    EXPECT_TRUE(hitsAt(7.5f));
    EXPECT_FALSE(hitsAt(8.5f));
}

TEST(TransformSync, KinematicBodyMovedByTransformOrMovePositionPushesDynamicOnes) {
    World world;
    Floor(world);
    Rigidbody& ball = Ball(world, "Ball", {2, 0.5f, 0});
    auto& pusher = Box(world, "Pusher", {0, 0.5f, 0}, {1, 1, 1});
    auto& kinematic = pusher.gameObject().AddComponent<Rigidbody>();
    // Set before the first step, so the pusher never starts to fall.
    kinematic.isKinematic = true;
    Step(world, 5);
    for (int i = 1; i <= 30; ++i) {
        pusher.transform().SetPosition({0.05f * float(i), 0.5f, 0});
        Step(world);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.5f, 1e-5f);
    EXPECT_NEAR(kinematic.velocity().x, 0.05f / kStep, 1e-3f)
        << "a kinematic body's velocity comes from its moves";
    // The pusher ends with its front face at x = 2, where the ball's centre began, so the ball
    // must have been shoved ahead.
    EXPECT_GT(ball.transform().position().x, 2.4f);

    kinematic.MovePosition({3, 0.5f, 0});
    EXPECT_NEAR(pusher.transform().position().x, 1.5f, 1e-5f) << "the move happens in the step";
    Step(world);
    EXPECT_NEAR(pusher.transform().position().x, 3, 1e-5f);
    // The whole 1.5 m is covered in one step, hence 75 m/s.
    EXPECT_NEAR(kinematic.velocity().x, 1.5f / kStep, 1e-2f);
    kinematic.MoveRotation(EulerToQuat({0, 90, 0}));
    Step(world);
    // The absolute value accepts either sign of the quaternion, as both mean the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(pusher.transform().rotation(), EulerToQuat({0, 90, 0}))), 1, 1e-5f);
}

TEST(Compound, ChildCollidersFormOneBodyWithTheirCentreOfMass) {
    World world;
    Floor(world);
    GameObject& cart = MakeObject(world, "Cart", {0, 3, 0});
    // The cart has no collider of its own, so its shape and centre of mass come from the child
    // alone.
    Rigidbody& body = cart.AddComponent<Rigidbody>();
    auto& wheel = Box(world, "Block", {2, 0, 0}, {1, 1, 1}, 0, &cart.transform());
    Step(world);
    EXPECT_NEAR(glm::length(body.centerOfMass() - glm::vec3{2, 0, 0}), 0, 1e-5f);
    EXPECT_EQ(wheel.attachedRigidbody(), &body);
    Step(world, 120);
    EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.02f) << "the child rests on the floor";
    EXPECT_NEAR(cart.transform().position().y, 0.5f, 0.02f);
    // The cart must not tip. With the centre of mass left at the cart's origin, the weight would
    // lie outside the block's footprint of 1.5 to 2.5 and pull it over.
    EXPECT_NEAR(cart.transform().position().x, 0, 0.02f);

    // A second child at the other side moves the centre of mass between them.
    Box(world, "Other", {-2, 0, 0}, {1, 1, 1}, 0, &cart.transform());
    Step(world);
    // Two equal boxes at 2 and -2 balance at 0.
    EXPECT_NEAR(glm::length(body.centerOfMass()), 0, 1e-4f);
}

TEST(Compound, AddingOrRemovingARigidbodyMovesCollidersBetweenStaticAndDynamic) {
    World world;
    Floor(world);
    auto& box = Box(world, "Box", {0, 3, 0}, {1, 1, 1});
    Step(world, 10);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    EXPECT_NEAR(box.transform().position().y, 3, 1e-6f);
    Rigidbody& body = box.gameObject().AddComponent<Rigidbody>();
    // The collider knows its new body at once, before any step.
    EXPECT_EQ(box.attachedRigidbody(), &body);
    Step(world, 10);
    EXPECT_LT(box.transform().position().y, 2.9f);
    Destroy(body);
    Step(world);
    // Read one step after Destroy, so the comparison covers only time without the body; leftover
    // falling speed would show as a change.
    const float y = box.transform().position().y;
    Step(world, 10);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    EXPECT_EQ(box.transform().position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world, {0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST(Compound, ReparentingAColliderUnderABodyJoinsIt) {
    World world;
    Rigidbody& body = Ball(world, "Body", {0, 0, 0});
    body.useGravity = false;
    auto& plate = Box(world, "Plate", {0, 0, 3}, {1, 1, 1});
    Step(world);
    EXPECT_EQ(plate.attachedRigidbody(), nullptr);
    plate.transform().SetParent(&body.transform());
    // A pure translation moves every point alike, so the plate's height can be predicted wherever
    // it sits on the body.
    body.SetVelocity({0, 1, 0});
    Step(world, 10);
    EXPECT_EQ(plate.attachedRigidbody(), &body);
    EXPECT_NEAR(plate.transform().position().y, 10 * kStep, 1e-3f);
    plate.transform().SetParent(nullptr);
    Step(world, 10);
    EXPECT_EQ(plate.attachedRigidbody(), nullptr);
    EXPECT_NEAR(body.transform().position().y, 20 * kStep, 2e-3f);
    // Once detached, the plate stays at the 0.2 m it was carried to, while the body goes on to 0.4
    // m.
    EXPECT_NEAR(plate.transform().position().y, 10 * kStep, 2e-3f);
}

TEST(Compound, DisabledCollisionFallsThroughButIsStillFound) {
    World world;
    Floor(world);
    Rigidbody& body = Ball(world, "b", {0, 0.5f, 0});
    body.detectCollisions = false;
    Step(world, 20);
    const float y = body.transform().position().y;
    // A working contact would have kept the ball at 0.5; 20 steps of free fall take it to about
    // -0.32.
    EXPECT_LT(y, 0);
    RaycastHit hit;
    // Fired level at the ball's present height, since the ball has left its starting place.
    ASSERT_TRUE(Physics::Raycast(world, {0, y, 5}, {0, 0, -1}, hit, 10, LayerMask::GetMask("Default")));
    EXPECT_EQ(hit.rigidbody, &body);
}

TEST(Rigidbody, GravityChangesReachExistingBodiesExceptThoseWithoutGravity) {
    World world;
    Rigidbody& falling = Ball(world, "Falling", {0, 0, 0});
    Rigidbody& floating = Ball(world, "Floating", {5, 0, 0});
    floating.useGravity = false;
    Step(world);
    Physics::SetGravity(world, {2, 0, 0});
    EXPECT_EQ(Physics::gravity(world), glm::vec3(2, 0, 0));
    // Clears the speed gained in the first step under the old gravity, so that y staying 0 proves
    // the old pull is gone.
    falling.SetVelocity({0, 0, 0});
    Step(world, 10);
    EXPECT_NEAR(falling.velocity().x, 2 * 10 * kStep, 1e-4f);
    EXPECT_NEAR(falling.velocity().y, 0, 1e-6f);
    EXPECT_EQ(floating.velocity(), glm::vec3(0));
    // Switching gravity on must pick up the world's current value, not the one in force when the
    // body was made: 2 * 0.2 = 0.4 m/s along x.
    floating.useGravity = true;
    Step(world, 10);
    EXPECT_NEAR(floating.velocity().x, 2 * 10 * kStep, 1e-4f);
}
