/*
 * Checks the ray, sphere sweep, overlap and closest point queries against scenes whose answers can
 * be worked out by hand. Most tests share one fixture that builds the same eight colliders and
 * steps the world once before each test; tables of cases then run through one test body per query
 * kind. The closest point cases each build a world with a single collider instead. The last test
 * has no table: it scatters random colliders and compares the wrapper's first hit with Bullet's
 * own ray test.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <random>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/detail/BodyRecord.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using namespace physicstest;

namespace {

// A small scene with one collider of each kind on known layers:
//   floor (top at y = 0, "Floor"), wall across +z (front face z = 4.5), ball at x = 3 ("Enemy"),
//   capsule at x = -3 ("Shield"), trigger ball at z = 2, an "Ignore Raycast" box at z = 8, and a
//   rigidbody at z = -5 made of two child boxes (the far one on "Special").
class QueryScene : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so every one gets its own world and can change
    // settings without affecting the others. The expected distances in the tables follow from the
    // positions here; moving an object means working them out again.
    void SetUp() override {
        Floor(world);
        Box(world, "Wall", {0, 1, 5}, {4, 2, 1});
        Sphere(world, "Ball", {3, 1, 0}, 0.5f, Layer::Enemy);
        auto& capsule =
            MakeObject(world, "Capsule", {-3, 1, 0}, Layer::Shield).AddComponent<CapsuleCollider>();
        capsule.radius = 0.5f;
        // The height includes both caps, so the capsule spans y 0 to 2.
        capsule.height = 2;
        Sphere(world, "Trigger", {0, 1, 2}, 0.5f).isTrigger = true;
        Box(world, "Hidden", {0, 1, 8}, {1, 1, 1}, Layer::IgnoreRaycast);
        GameObject& cart = MakeObject(world, "Cart", {0, 1, -5});
        body = &cart.AddComponent<Rigidbody>();
        // Kinematic, so gravity does not pull the cart down during the step and its boxes stay at
        // their exact places.
        body->isKinematic = true;
        // Child positions are local to the cart at {0, 1, -5}: Front covers z -5.5 to -4.5 and
        // Back covers z -6.5 to -5.5, so the two share the face at z = -5.5.
        Box(world, "Front", {0, 0, 0}, {1, 1, 1}, Layer::Default, &cart.transform());
        Box(world, "Back", {0, 0, -1}, {1, 1, 1}, Layer::Special, &cart.transform());
        Step(world);
    }

    World world;
    // Set by SetUp to the cart's component, which lives in the world above.
    Rigidbody* body = nullptr;
};

// Rows fill the fields by position. A row that expects a miss can stop early and keep the
// defaults, while a row that expects a hit has to spell out the distance limit, mask and trigger
// setting to get to the expected name.
struct RayCase {
    // Also becomes part of the test's name, so it must be unique in its table and use only
    // letters, digits and underscores.
    const char* name;
    glm::vec3 origin, direction;
    float maxDistance = Physics::Infinity;
    int mask = Physics::DefaultRaycastLayers;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    const char* expected = nullptr;  // null: no hit
    float distance = 0;
    glm::vec3 normal{0};
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

// QueryScene derives from plain Test so that TEST_F can use it too; the parameter support is
// therefore mixed in here.
class Raycasts : public QueryScene, public ::testing::WithParamInterface<RayCase> {};

constexpr auto kIgnore = QueryTriggerInteraction::Ignore;
constexpr auto kCollide = QueryTriggerInteraction::Collide;

}  // namespace

TEST_P(Raycasts, HitsTheExpectedColliderAtTheExpectedDistance) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    const bool found = Physics::Raycast(world, c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
    // The overload without a hit result must give the same answer for the same ray.
    EXPECT_EQ(found, Physics::Raycast(world, c.origin, c.direction, c.maxDistance, c.mask, c.triggers));
    if (c.expected == nullptr) {
        // The collider is read only after a hit, since a miss gives no collider to name.
        EXPECT_FALSE(found) << (found ? hit.collider->gameObject().name : "");
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-3f);
    // The direction is normalised first because hit.distance is in metres whatever the direction's
    // length. The zero direction row expects no hit and has returned by now, so normalize never
    // gets a zero vector.
    const glm::vec3 along = c.origin + glm::normalize(c.direction) * hit.distance;
    EXPECT_NEAR(glm::length(hit.point - along), 0, 2e-3f);
}

// The distances come straight from the scene. Along +z from the origin at y = 1 the trigger starts
// at 2 - 0.5 = 1.5, so a limit of 1.4 misses it, and the wall's face is at 5 - 0.5 = 4.5. The
// capsule's top is at y = 2, which is 3 m below a start at y = 5. The rays for the "Hidden" box
// start at z = 6, behind the wall, so that the wall cannot be what they hit. From z = -10 Back
// begins at 3.5 and Front at 4.5.
INSTANTIATE_TEST_SUITE_P(
    Table, Raycasts,
    ::testing::Values(
        RayCase{"DownOntoTheFloor",
                {8, 3, 8},
                {0, -1, 0},
                Physics::Infinity,
                Physics::DefaultRaycastLayers,
                QueryTriggerInteraction::UseGlobal,
                "Floor",
                3,
                {0, 1, 0}},
        RayCase{"UnnormalisedDirectionMeasuresMetres",
                {8, 3, 8},
                {0, -7, 0},
                Physics::Infinity,
                Physics::DefaultRaycastLayers,
                QueryTriggerInteraction::UseGlobal,
                "Floor",
                3,
                {0, 1, 0}},
        RayCase{"TriggersAreHitByDefault",
                {0, 1, 0},
                {0, 0, 1},
                Physics::Infinity,
                Physics::DefaultRaycastLayers,
                QueryTriggerInteraction::UseGlobal,
                "Trigger",
                1.5f,
                {0, 0, -1}},
        RayCase{"IgnoringTriggersReachesTheWall",
                {0, 1, 0},
                {0, 0, 1},
                Physics::Infinity,
                Physics::DefaultRaycastLayers,
                kIgnore,
                "Wall",
                4.5f,
                {0, 0, -1}},
        RayCase{"TooShortMisses", {0, 1, 0}, {0, 0, 1}, 1.4f},
        RayCase{"MaskWithoutTheLayerMisses",
                {0, 1, 0},
                {0, 0, 1},
                Physics::Infinity,
                LayerMask::GetMask("Floor")},
        RayCase{"SphereFromTheSide",
                {0, 1, 0},
                {1, 0, 0},
                Physics::Infinity,
                Physics::DefaultRaycastLayers,
                QueryTriggerInteraction::UseGlobal,
                "Ball",
                2.5f,
                {-1, 0, 0}},
        RayCase{"SphereMaskedOut", {0, 1, 0}, {1, 0, 0}, Physics::Infinity, LayerMask::GetMask("Shield")},
        RayCase{"CapsuleOnItsLayer",
                {0, 1, 0},
                {-1, 0, 0},
                Physics::Infinity,
                LayerMask::GetMask("Shield"),
                QueryTriggerInteraction::UseGlobal,
                "Capsule",
                2.5f,
                {1, 0, 0}},
        RayCase{"CapsuleCapFromAbove",
                {-3, 5, 0},
                {0, -1, 0},
                Physics::Infinity,
                Physics::DefaultRaycastLayers,
                QueryTriggerInteraction::UseGlobal,
                "Capsule",
                3,
                {0, 1, 0}},
        RayCase{"IgnoreRaycastLayerIsSkippedByDefault", {0, 1, 6}, {0, 0, 1}},
        RayCase{"IgnoreRaycastLayerIsHitWhenAskedFor",
                {0, 1, 6},
                {0, 0, 1},
                Physics::Infinity,
                Physics::AllLayers,
                QueryTriggerInteraction::UseGlobal,
                "Hidden",
                1.5f,
                {0, 0, -1}},
        RayCase{"CompoundChildIsReportedItself",
                {0, 1, -10},
                {0, 0, 1},
                Physics::Infinity,
                Physics::DefaultRaycastLayers,
                QueryTriggerInteraction::UseGlobal,
                "Back",
                3.5f,
                {0, 0, -1}},
        RayCase{"CompoundChildMaskedOutLetsTheNextChildBeHit",
                {0, 1, -10},
                {0, 0, 1},
                Physics::Infinity,
                LayerMask::GetMask("Default"),
                QueryTriggerInteraction::UseGlobal,
                "Front",
                4.5f,
                {0, 0, -1}},
        RayCase{"StartingInsideAColliderDoesNotHitIt", {3, 1, 0}, {0, 0, 1}},
        RayCase{"ZeroDirectionHitsNothing", {8, 3, 8}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryScene, RaycastHitNamesTheRigidbodyOfACompoundChild) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world, {0, 1, -10}, {0, 0, 1}, hit));
    // The ray hits the Back box, which has no Rigidbody itself; the hit names the one on its
    // parent.
    EXPECT_EQ(hit.rigidbody, body);
    // With a rigidbody, transform() gives the body's transform and not that of the child that was
    // hit. The floor below has no body and falls back to its collider's.
    EXPECT_EQ(hit.transform(), &body->transform());
    ASSERT_TRUE(Physics::Raycast(world, {8, 3, 8}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
}

TEST_F(QueryScene, RaycastAllListsEveryColliderNearestFirstAndNonAllocKeepsTheNearest) {
    // AllLayers and kCollide bring in the "Hidden" box and the trigger, so this one line passes
    // through five of the eight colliders.
    const auto hits =
        Physics::RaycastAll(world, {0, 1, -10}, {0, 0, 1}, Physics::Infinity, Physics::AllLayers, kCollide);
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const auto& h : hits) {
        names.push_back(h.collider->gameObject().name);
        distances.push_back(h.distance);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Front", "Trigger", "Wall", "Hidden"}));
    ASSERT_EQ(distances.size(), 5u);
    // Distances count from z = -10: the trigger's near side at z = 1.5 gives 11.5, the wall at 4.5
    // gives 14.5 and the hidden box at 7.5 gives 17.5.
    const std::array<float, 5> expected{3.5f, 4.5f, 11.5f, 14.5f, 17.5f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(distances[i], expected[i], 2e-3f) << names[i];

    // Room for two of the five hits: the nearest two must remain, in order, and the return value
    // is the number written.
    std::array<RaycastHit, 2> buffer;
    ASSERT_EQ(Physics::RaycastNonAlloc(world, {0, 1, -10}, {0, 0, 1}, buffer, Physics::Infinity,
                                       Physics::AllLayers, kCollide),
              2);
    EXPECT_EQ(buffer[0].collider->gameObject().name, "Back");
    EXPECT_EQ(buffer[1].collider->gameObject().name, "Front");

    // Without triggers, Back, Front and the wall at 14.5 remain. The hidden box is out twice over:
    // its layer is not in the default mask, and 17.5 lies beyond the limit of 16.
    const auto ignoring =
        Physics::RaycastAll(world, {0, 1, -10}, {0, 0, 1}, 16, Physics::DefaultRaycastLayers, kIgnore);
    ASSERT_EQ(ignoring.size(), 3u);
    EXPECT_EQ(ignoring[2].collider->gameObject().name, "Wall");
}

TEST_F(QueryScene, QueriesHitTriggersSettingDecidesForUseGlobal) {
    RaycastHit hit;
    // The trigger stands in front of the wall on this ray, so hitting the wall shows that the
    // trigger was passed over.
    Physics::SetQueriesHitTriggers(world, false);
    ASSERT_TRUE(Physics::Raycast(world, {0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    // An explicit Collide wins over the world's setting, which is still off.
    ASSERT_TRUE(Physics::Raycast(world, {0, 1, 0}, {0, 0, 1}, hit, Physics::Infinity,
                                 Physics::DefaultRaycastLayers, kCollide));
    EXPECT_EQ(hit.collider->gameObject().name, "Trigger");
}

// Works like RayCase, with the sphere's radius and the expected contact point added. The distance
// is how far the sphere's centre travels, not how far away the surface is; the point lies on the
// collider that was touched.
struct SweepCase {
    const char* name;
    glm::vec3 origin;
    float radius;
    glm::vec3 direction;
    float maxDistance = Physics::Infinity;
    int mask = Physics::DefaultRaycastLayers;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    const char* expected = nullptr;
    float distance = 0;
    glm::vec3 normal{0};
    glm::vec3 point{0};
};

void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

class SphereCasts : public QueryScene, public ::testing::WithParamInterface<SweepCase> {};

// The tolerances are wider than for rays: 5 mm on the distance and 1 cm on the contact point.
TEST_P(SphereCasts, SweepStopsWhereTheSphereFirstTouches) {
    const SweepCase& c = GetParam();
    RaycastHit hit;
    const bool found =
        Physics::SphereCast(world, c.origin, c.radius, c.direction, hit, c.maxDistance, c.mask, c.triggers);
    if (c.expected == nullptr) {
        EXPECT_FALSE(found) << (found ? hit.collider->gameObject().name : "");
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 5e-3f);
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-2f);
    EXPECT_NEAR(glm::length(hit.point - c.point), 0, 1e-2f);
}

// A sweep stops one radius short of a flat face: the wall at 4.5 gives 4.25 for a radius of 0.25.
// In the grazing row the centres are 0.7 apart in height and touch at 0.25 + 0.5 = 0.75, so the
// sphere stops sqrt(0.75² - 0.7²) = 0.269 before x = 3, at 2.7308. The normal is that offset
// divided by 0.75, and the point is the ball's centre plus 0.5 times the normal. The last row
// starts 0.2 above the floor with radius 0.5, so it already overlaps the floor.
INSTANTIATE_TEST_SUITE_P(
    Table, SphereCasts,
    ::testing::Values(
        SweepCase{"TowardsTheBall",
                  {0, 1, 0},
                  0.25f,
                  {1, 0, 0},
                  Physics::Infinity,
                  Physics::DefaultRaycastLayers,
                  QueryTriggerInteraction::UseGlobal,
                  "Ball",
                  2.25f,
                  {-1, 0, 0},
                  {2.5f, 1, 0}},
        SweepCase{"GrazesTheBallThatARayWouldMiss",
                  {0, 1.7f, 0},
                  0.25f,
                  {1, 0, 0},
                  Physics::Infinity,
                  Physics::DefaultRaycastLayers,
                  QueryTriggerInteraction::UseGlobal,
                  "Ball",
                  2.7308f,
                  {-0.359f, 0.9333f, 0},
                  {2.8205f, 1.4667f, 0}},
        SweepCase{"DownOntoTheFloor",
                  {10, 4, 10},
                  1,
                  {0, -1, 0},
                  Physics::Infinity,
                  Physics::DefaultRaycastLayers,
                  QueryTriggerInteraction::UseGlobal,
                  "Floor",
                  3,
                  {0, 1, 0},
                  {10, 0, 10}},
        SweepCase{"ShortSweepMisses", {0, 1, 0}, 0.25f, {1, 0, 0}, 2},
        SweepCase{
            "LayerMaskApplies", {0, 1, 0}, 0.25f, {1, 0, 0}, Physics::Infinity, LayerMask::GetMask("Floor")},
        SweepCase{"TriggerCountsWhenAsked",
                  {0, 1, 0},
                  0.25f,
                  {0, 0, 1},
                  Physics::Infinity,
                  Physics::DefaultRaycastLayers,
                  kCollide,
                  "Trigger",
                  1.25f,
                  {0, 0, -1},
                  {0, 1, 1.5f}},
        SweepCase{"TriggerIgnoredWhenAsked",
                  {0, 1, 0},
                  0.25f,
                  {0, 0, 1},
                  Physics::Infinity,
                  Physics::DefaultRaycastLayers,
                  kIgnore,
                  "Wall",
                  4.25f,
                  {0, 0, -1},
                  {0, 1, 4.5f}},
        SweepCase{"WhatItOverlapsAtTheStartIsNotAHit", {0, 0.2f, -2}, 0.5f, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// At y = 1 a radius of 0.25 clears the floor, and the cart lies behind the start, so only the
// three objects along +z are in the way.
TEST_F(QueryScene, SphereCastAllFindsEachColliderOnceNearestFirst) {
    const auto hits =
        Physics::SphereCastAll(world, {0, 1, 0}, 0.25f, {0, 0, 1}, 20, Physics::AllLayers, kCollide);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.collider->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Trigger", "Wall", "Hidden"}));
    // With room for one hit the nearest has to be the one kept.
    std::array<RaycastHit, 1> one;
    EXPECT_EQ(Physics::SphereCastNonAlloc(world, {0, 1, 0}, 0.25f, {0, 0, 1}, one, 20, Physics::AllLayers,
                                          kCollide),
              1);
    EXPECT_EQ(one[0].collider->gameObject().name, "Trigger");
}

// Unlike the ray and sweep cases, the mask defaults to all layers.
struct OverlapCase {
    const char* name;
    glm::vec3 position;
    float radius;
    int mask = Physics::AllLayers;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    // Must be listed alphabetically, because the test sorts the names it finds before comparing.
    // Left empty, it means that nothing is touched.
    std::vector<std::string> expected;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class Overlaps : public QueryScene, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlaps, FindsTheCollidersTouchingTheSphere) {
    const OverlapCase& c = GetParam();
    // Sixteen slots for a scene of eight colliders, so the buffer cannot cut the result short.
    std::array<Collider*, 16> buffer{};
    const int count = Physics::OverlapSphereNonAlloc(world, c.position, c.radius, buffer, c.mask, c.triggers);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(buffer[static_cast<std::size_t>(i)]->gameObject().name);
    // Sorting keeps the test independent of the order in which overlaps are reported.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.expected);
    // The allocating version is checked by count only, as the names were compared above.
    EXPECT_EQ(Physics::OverlapSphere(world, c.position, c.radius, c.mask, c.triggers).size(),
              c.expected.size());
}

// The rows sit close to the limits. The ball is touched up to 0.6 + 0.5 = 1.1 m from its centre,
// so 1.05 reaches it and 1.15 does not. In the corner row the sphere is 0.4, 0.4 and 0.6 away from
// the wall's corner {2, 2, 4.5}: each is less than the radius of 0.8, but the real distance is
// 0.825, so a test of bounding boxes alone would wrongly report the wall. The compound rows are
// centred on the face that Front and Back share at z = -5.5, so only the mask can separate them.
INSTANTIATE_TEST_SUITE_P(
    Table, Overlaps,
    ::testing::Values(OverlapCase{"JustReachesTheBall",
                                  {3, 1, 1.05f},
                                  0.6f,
                                  Physics::AllLayers,
                                  QueryTriggerInteraction::UseGlobal,
                                  {"Ball"}},
                      OverlapCase{"JustShortOfTheBall", {3, 1, 1.15f}, 0.6f},
                      OverlapCase{"BoxCornerIsNotAFace", {2.4f, 2.4f, 3.9f}, 0.8f},
                      OverlapCase{"InsideTheTrigger",
                                  {0, 1, 2},
                                  0.1f,
                                  Physics::AllLayers,
                                  QueryTriggerInteraction::UseGlobal,
                                  {"Trigger"}},
                      OverlapCase{"TriggerIgnored", {0, 1, 2}, 0.1f, Physics::AllLayers, kIgnore},
                      OverlapCase{"EachChildOfACompound",
                                  {0, 1, -5.5f},
                                  0.2f,
                                  Physics::AllLayers,
                                  QueryTriggerInteraction::UseGlobal,
                                  {"Back", "Front"}},
                      OverlapCase{"MaskPicksOneChild",
                                  {0, 1, -5.5f},
                                  0.2f,
                                  1 << Layer::Special,
                                  QueryTriggerInteraction::UseGlobal,
                                  {"Back"}},
                      OverlapCase{"FloorAndBallTogether",
                                  {3, 0.2f, 0},
                                  0.4f,
                                  Physics::AllLayers,
                                  QueryTriggerInteraction::UseGlobal,
                                  {"Ball", "Floor"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A radius of 50 reaches the whole scene, so the buffer size is what limits the first result.
TEST_F(QueryScene, OverlapSphereNonAllocStopsWhenTheBufferIsFull) {
    std::array<Collider*, 2> buffer{};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(world, {0, 1, 0}, 50, buffer), 2);
    EXPECT_NE(buffer[0], nullptr);
    EXPECT_NE(buffer[1], nullptr);
    // All eight colliders, including the trigger and the box on the "Ignore Raycast" layer; the
    // cart itself has no collider and does not count.
    EXPECT_EQ(Physics::OverlapSphere(world, {0, 1, 0}, 50).size(), 8u);
    // An empty buffer is allowed and gives 0.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(world, {0, 1, 0}, 50, std::span<Collider*>{}), 0);
}

struct ClosestCase {
    const char* name;
    // A factory rather than a collider, since each test makes its own world and the collider has
    // to be created in it. The lambdas in the table spell out their return type because a deduced
    // one would drop the reference and return a copy.
    std::function<Collider&(World&)> make;
    glm::vec3 query, expected;
};

void PrintTo(const ClosestCase& c, std::ostream* os) {
    *os << c.name;
}

class ClosestPoints : public ::testing::TestWithParam<ClosestCase> {};

// No step is run, so the answer has to come from the collider's fields and transform as they are
// now.
TEST_P(ClosestPoints, IsOnTheSurfaceOrThePointItselfInside) {
    World world;
    Collider& c = GetParam().make(world);
    EXPECT_NEAR(glm::length(Physics::ClosestPoint(GetParam().query, c) - GetParam().expected), 0, 1e-5f);
}

// Each query point is clamped to the shape: for a 2 m box at the origin, {5, 0.5, 0} is pulled
// back to x = 1 and keeps its y. A point inside comes back unchanged, which the ray comparison
// further down uses to tell whether a ray starts in a collider.
INSTANTIATE_TEST_SUITE_P(
    Table, ClosestPoints,
    ::testing::Values(ClosestCase{"BoxFace",
                                  [](World& w) -> Collider& {
                                      return Box(w, "b", {0, 0, 0}, {2, 2, 2});
                                  },
                                  {5, 0.5f, 0},
                                  {1, 0.5f, 0}},
                      ClosestCase{"BoxCorner",
                                  [](World& w) -> Collider& {
                                      return Box(w, "b", {0, 0, 0}, {2, 2, 2});
                                  },
                                  {5, 5, 5},
                                  {1, 1, 1}},
                      ClosestCase{"InsideBoxIsThePoint",
                                  [](World& w) -> Collider& {
                                      return Box(w, "b", {0, 0, 0}, {2, 2, 2});
                                  },
                                  {0.5f, 0.2f, -0.3f},
                                  {0.5f, 0.2f, -0.3f}},
                      ClosestCase{"TurnedAndScaledBox",
                                  [](World& w) -> Collider& {
                                      auto& b = Box(w, "b", {1, 0, 0}, {1, 1, 1});
                                      // The 4 m length ends up along world z, reaching 2 m to
                                      // either side of the centre, so a query at z = -5 lands on z
                                      // = -2.
                                      b.transform().SetLocalEulerAngles({0, 90, 0});
                                      b.transform().SetLocalScale({4, 1, 1});  // 4 m along local x = world -z
                                      return b;
                                  },
                                  {1, 0, -5},
                                  {1, 0, -2}},
                      ClosestCase{"BoxCentreOffset",
                                  [](World& w) -> Collider& {
                                      auto& b = Box(w, "b", {0, 0, 0}, {1, 1, 1});
                                      // The centre shifts the shape away from its object: the top
                                      // is at 2 + 0.5 = 2.5.
                                      b.center = {0, 2, 0};
                                      return b;
                                  },
                                  {0, 10, 0},
                                  {0, 2.5f, 0}},
                      ClosestCase{"Sphere",
                                  [](World& w) -> Collider& {
                                      return Sphere(w, "s", {0, 0, 0}, 2);
                                  },
                                  {0, 0, 6},
                                  {0, 0, 2}},
                      ClosestCase{"SphereScaledByTheLargestAxis",
                                  [](World& w) -> Collider& {
                                      auto& s = Sphere(w, "s", {0, 0, 0}, 1);
                                      // A sphere stays round under uneven scale and takes the
                                      // largest factor: the radius is 3 even along x, where the
                                      // scale is 1.
                                      s.transform().SetLocalScale({1, 3, 2});
                                      return s;
                                  },
                                  {6, 0, 0},
                                  {3, 0, 0}},
                      ClosestCase{"CapsuleSide",
                                  [](World& w) -> Collider& {
                                      auto& c = MakeObject(w, "c", {0, 0, 0}).AddComponent<CapsuleCollider>();
                                      c.radius = 0.5f;
                                      // The straight part reaches 1.5 - 0.5 = 1 m up and down, so
                                      // a query at y = 0.7 meets the side and keeps its height.
                                      c.height = 3;
                                      return c;
                                  },
                                  {4, 0.7f, 0},
                                  {0.5f, 0.7f, 0}},
                      ClosestCase{"CapsuleEnd",
                                  [](World& w) -> Collider& {
                                      auto& c = MakeObject(w, "c", {0, 0, 0}).AddComponent<CapsuleCollider>();
                                      c.radius = 0.5f;
                                      c.height = 3;
                                      // Direction 2 lays the capsule along z, with its end at half
                                      // the height, 1.5.
                                      c.direction = 2;
                                      return c;
                                  },
                                  {0, 0, 9},
                                  {0, 0, 1.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

// The wrapper tests rays against boxes, spheres and capsules itself; Bullet's own (precise) ray test on
// the same world must agree on every ray that does not start inside a collider.
TEST(RayAgreement, WrapperAndBulletFindTheSameFirstHit) {
    World world;
    // A fixed seed repeats the same scene on every run with the same standard library. Adding or
    // reordering a draw changes all the colliders and rays that follow it.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> pos(-6, 6), size(0.2f, 1.5f), angle(0, 360);
    for (int i = 0; i < 60; ++i) {
        GameObject& go = MakeObject(world, "Collider", {pos(rng), pos(rng), pos(rng)});
        go.transform().SetEulerAngles({angle(rng), angle(rng), angle(rng)});
        // Every fourth collider is scaled unevenly. As 4 and 3 share no factor, boxes, spheres and
        // capsules all get their share of it.
        if (i % 4 == 0) go.transform().SetLocalScale({size(rng), size(rng), size(rng)});
        switch (i % 3) {
            case 0:
                go.AddComponent<BoxCollider>().size = {size(rng), size(rng), size(rng)};
                break;
            case 1:
                go.AddComponent<SphereCollider>().radius = size(rng) / 2;
                break;
            default: {
                auto& c = go.AddComponent<CapsuleCollider>();
                // The radius runs up to 0.5 and the height from 0.4, so a capsule may be shorter
                // than its two caps together.
                c.radius = size(rng) / 3;
                c.height = size(rng) * 2;
                // Capsules are made when i % 3 is 2, so i % 9 is 2, 5 or 8 here; these give
                // directions 0, 2 and 1, which covers each axis.
                c.direction = i % 9 == 2 ? 0 : i % 9 == 5 ? 2 : 1;
                break;
            }
        }
        // Colliders with and without a rigidbody are both compared.
        if (i % 5 == 0) go.AddComponent<Rigidbody>().isKinematic = true;
    }
    Step(world);
    btDiscreteDynamicsWorld& bullet = world.GetSystem<PhysicsSystem>().bulletWorld();
    int compared = 0;
    for (int i = 0; i < 400; ++i) {
        // Rays start in a cube twice as wide as the one holding the colliders and aim at a random
        // point in the inner cube, so that many of them hit something.
        const glm::vec3 from{pos(rng) * 2, pos(rng) * 2, pos(rng) * 2};
        const glm::vec3 dir = glm::normalize(glm::vec3{pos(rng), pos(rng), pos(rng)} - from);
        // At most 18 * sqrt(3), about 31 m, lies between a start and its target, so 40 m always
        // reaches past the target.
        const glm::vec3 to = from + dir * 40.f;
        btCollisionWorld::ClosestRayResultCallback cb(btVector3(from.x, from.y, from.z),
                                                      btVector3(to.x, to.y, to.z));
        // Selects Bullet's GJK ray test in place of its faster, approximate default.
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        bullet.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
        bool startsInside = false;
        // ClosestPoint returns the very same point when it lies inside, so an exact comparison is
        // enough. Such rays are skipped because the wrapper does not report a collider that the
        // ray starts in.
        for (Collider* c : world.FindObjectsOfType<Collider>()) startsInside |= c->ClosestPoint(from) == from;
        if (startsInside) continue;
        RaycastHit hit;
        const bool found = Physics::Raycast(world, from, dir, hit, 40);
        // Fatal, because the checks below read both results and Bullet leaves its collision object
        // null on a miss.
        ASSERT_EQ(found, cb.hasHit()) << "ray " << i;
        if (!found) continue;
        ++compared;
        // Bullet names the body it hit and not the collider, so the check is whether the wrapper's
        // collider is one of those recorded for that body.
        const auto* record = static_cast<const detail::BodyRecord*>(cb.m_collisionObject->getUserPointer());
        EXPECT_TRUE(std::find(record->colliders.begin(), record->colliders.end(), hit.collider) !=
                    record->colliders.end())
            << "ray " << i;
        // Bullet gives the hit as a fraction of the ray from start to end, so 0.25 means 10 m.
        const float bulletDistance = float(cb.m_closestHitFraction) * 40;
        if (hit.collider->DescribeShape().kind == detail::ShapeKind::Box) {
            // Bullet rounds box edges by its collision margin; the wrapper's boxes keep sharp edges. The hit
            // must lie on the box's surface, entering it, no later than Bullet's.
            EXPECT_NEAR(glm::length(hit.collider->ClosestPoint(hit.point) - hit.point), 0, 1e-3f)
                << "ray " << i;
            // One centimetre back along the ray must still be outside the box; otherwise the
            // reported point would be on the far side or too late.
            EXPECT_GT(
                glm::length(hit.collider->ClosestPoint(hit.point - dir * 1e-2f) - (hit.point - dir * 1e-2f)),
                1e-5f)
                << "ray " << i << " was already inside before the hit";
            // A sharp edge can be met earlier than a rounded one but not later. If Bullet reports
            // 10 m, the wrapper may say anything from 9.93 to 10.002.
            EXPECT_LE(hit.distance, bulletDistance + 2e-3f) << "ray " << i;
            EXPECT_GE(hit.distance, bulletDistance - 0.07f) << "ray " << i;
            continue;
        }
        EXPECT_NEAR(hit.distance, bulletDistance, 3e-3f) << "ray " << i;  // GJK's own tolerance
        // Compares whole vectors, so a flipped normal gives a length of about 2 and fails clearly.
        EXPECT_NEAR(
            glm::length(hit.normal - glm::vec3(float(cb.m_hitNormalWorld.x()), float(cb.m_hitNormalWorld.y()),
                                               float(cb.m_hitNormalWorld.z()))),
            0, 2e-2f)
            << "ray " << i;
    }
    // Keeps the test from passing when nearly all rays miss or are skipped; only rays that hit in
    // both tests are counted.
    EXPECT_GT(compared, 100);
}
