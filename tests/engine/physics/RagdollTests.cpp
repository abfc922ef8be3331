/*
 * Builds puppets of muscle bodies in a fresh world, steps the physics and measures how far they
 * stray from their joints and from the bones they follow. The helpers each reduce a whole ragdoll
 * to one worst-case number, so a test can bound it with a single check. Joint gaps are the
 * exception in needing two calls: the pivots are recorded while the puppet is still in one piece,
 * then compared after each step. The tests cover building, the dead, active and kinematic modes,
 * hits, recovery, faulty descriptions and copying.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Ragdoll.h"
#include "tests/engine/physics/PhysicsScene.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using namespace physicstest;

namespace {

// The description, bone creation and mode are set before Build, which reads them to make the
// muscles. A failed build is reported here but does not stop the caller, so tests that index into
// muscles() count on it having succeeded.
Ragdoll& Humanoid(World& world, const glm::vec3& at, RagdollMode mode) {
    GameObject& root = MakeObject(world, "Enemy", at);
    Ragdoll& ragdoll = root.AddComponent<Ragdoll>();
    ragdoll.description = RagdollDescription::Humanoid();
    ragdoll.createMissingBones = true;
    ragdoll.mode = mode;
    EXPECT_TRUE(ragdoll.Build());
    return ragdoll;
}

float LowestPoint(const Collider& c) {
    const detail::WorldShape s = c.worldShape();
    switch (s.kind) {
        case detail::ShapeKind::Sphere:
            return s.center.y - s.radius;
        case detail::ShapeKind::Capsule:
            // Only the upright part of the capsule's axis adds reach: standing, it extends
            // halfSegment + radius below the centre, lying flat just the radius.
            return s.center.y - std::abs(s.axis.y) * s.halfSegment - s.radius;
        case detail::ShapeKind::Box: {
            const glm::mat3 m = glm::mat3_cast(s.rotation);
            float reach = 0;
            // The columns of the rotation matrix are the box's own axes in world space, so m[i].y
            // is how steeply axis i rises. A cube with half extents of 1 turned 45 degrees about z
            // reaches 0.707 + 0.707 + 0 = 1.414 below its centre.
            for (int i = 0; i < 3; ++i) reach += std::abs(m[i].y) * s.halfExtents[i];
            return s.center.y - reach;
        }
    }
    return 0;
}

// Where each joint's pivot (the child muscle's origin) sits in its parent muscle, taken at build time.
std::vector<glm::vec3> PivotsInParents(const Ragdoll& r) {
    std::vector<glm::vec3> pivots;
    for (const auto& m : r.muscles()) {
        if (m.parent < 0) {
            // A root has no pivot, but still gets an entry so that pivots[i] belongs to
            // muscles()[i].
            pivots.emplace_back(0);
            continue;
        }
        const Transform& parent = r.muscles()[std::size_t(m.parent)].rigidbody->transform();
        pivots.push_back(parent.InverseTransformPoint(m.rigidbody->transform().position()));
    }
    return pivots;
}

// Carries each stored pivot along with its parent's present transform and measures how far the
// child's origin has come away from it. The pivots must come from the same ragdoll, with its
// muscles in the same order.
float WorstPivotGap(const Ragdoll& r, const std::vector<glm::vec3>& pivots) {
    float worst = 0;
    for (std::size_t i = 0; i < r.muscles().size(); ++i) {
        const auto& m = r.muscles()[i];
        if (m.parent < 0) continue;
        const Transform& parent = r.muscles()[std::size_t(m.parent)].rigidbody->transform();
        worst = std::max(worst,
                         glm::length(parent.TransformPoint(pivots[i]) - m.rigidbody->transform().position()));
    }
    return worst;
}

float WorstDistanceFromPose(const Ragdoll& r) {
    float worst = 0;
    for (const auto& m : r.muscles())
        worst = std::max(worst, glm::length(m.rigidbody->transform().position() - m.target->position()));
    return worst;
}

float WorstAngleFromPose(const Ragdoll& r) {
    float worst = 0;
    for (const auto& m : r.muscles()) {
        // A quaternion and its negative are the same rotation, hence the absolute value. Rounding
        // can push the dot product just above 1, where acos gives NaN, so it is capped. A dot of
        // 0.99905 gives 2 * 2.5 = 5 degrees.
        const float dot = std::abs(glm::dot(m.rigidbody->transform().rotation(), m.target->rotation()));
        worst = std::max(worst, glm::degrees(2 * std::acos(std::min(dot, 1.f))));
    }
    return worst;
}

// The result is in radians per second when angular is set and in metres per second otherwise.
float FastestMuscle(const Ragdoll& r, bool angular) {
    float fastest = 0;
    for (const auto& m : r.muscles())
        fastest = std::max(fastest,
                           glm::length(angular ? m.rigidbody->angularVelocity() : m.rigidbody->velocity()));
    return fastest;
}

}  // namespace

TEST(Ragdoll, BuildsOneBodyPerMuscleJoinedToItsParent) {
    World world;
    Ragdoll& r = Humanoid(world, {0, 0, 0}, RagdollMode::Active);
    ASSERT_EQ(r.muscles().size(), 11u);
    Step(world);
    for (const auto& m : r.muscles()) {
        // Stops the test before the lines below dereference a missing body.
        ASSERT_NE(m.rigidbody.Get(), nullptr) << m.name;
        EXPECT_EQ(m.rigidbody->gameObject().layer, Layer::Ragdoll);
        EXPECT_EQ(m.rigidbody->gameObject().parent()->name, "Puppet");
        EXPECT_EQ(m.collider->attachedRigidbody(), m.rigidbody.Get());
        // Holds in both directions: a root must have no joint, and every other muscle must have
        // one.
        EXPECT_EQ(m.parent < 0, m.joint.Get() == nullptr) << m.name;
        if (m.parent >= 0) {
            EXPECT_TRUE(m.joint->isConnected()) << m.name;
            EXPECT_EQ(m.joint->connectedBody.Get(), r.muscles()[std::size_t(m.parent)].rigidbody.Get());
        }
    }
    // FindMuscle answers -1 for an unknown name, which would become a huge index here, so this
    // lookup relies on the name being in the humanoid description.
    EXPECT_EQ(r.muscles()[std::size_t(r.FindMuscle("LowerLeg.R"))].target->gameObject().name, "LowerLeg.R");
    EXPECT_EQ(r.FindMuscle("Tail"), -1);
    // The head muscle can be shot at where the head bone is.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world, {0, 5, 0}, {0, -1, 0}, hit, 10, LayerMask::GetMask("Ragdoll")));
    EXPECT_EQ(hit.collider->gameObject().name, "Head");
}

TEST(Ragdoll, DeadRagdollDroppedOnAFloorCollapsesAndComesToRestInOnePiece) {
    World world;
    Floor(world);
    Ragdoll& r = Humanoid(world, {0, 1, 0}, RagdollMode::Dead);
    // Taken before the first step, while the muscles still sit exactly as built; later the fall
    // itself would be part of the reference.
    const auto pivots = PivotsInParents(r);
    float worstGap = 0;
    for (int i = 0; i < 350; ++i) {
        Step(world);
        worstGap = std::max(worstGap, WorstPivotGap(r, pivots));
    }
    // The last second: nothing moves any more.
    std::vector<glm::vec3> before;
    for (const auto& m : r.muscles()) before.push_back(m.rigidbody->transform().position());
    // Displacement and speed catch different faults: a slow creep shows up over the 50 steps,
    // while a jitter around one spot shows up only in the speed.
    Step(world, 50);
    float moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        moved = std::max(moved, glm::length(r.muscles()[i].rigidbody->transform().position() - before[i]));
    EXPECT_LT(moved, 0.02f);
    EXPECT_LT(FastestMuscle(r, false), 0.05f);
    EXPECT_LT(worstGap, 0.06f) << "the joints hold through the fall";
    EXPECT_LT(WorstPivotGap(r, pivots), 0.015f) << "and close up at rest";
    for (const auto& m : r.muscles())
        EXPECT_GT(LowestPoint(*m.collider), -0.03f) << m.name << " sank into the floor";
    const auto& hips = r.muscles()[std::size_t(r.FindMuscle("Hips"))];
    const auto& head = r.muscles()[std::size_t(r.FindMuscle("Head"))];
    EXPECT_LT(hips.rigidbody->transform().position().y, 0.6f) << "a limp body does not stay standing";
    EXPECT_LT(head.rigidbody->transform().position().y, 1.0f);
}

// There is no floor, so the pin alone carries the body. Left to gravity it would drop about 44 m
// in these 3 seconds.
TEST(Ragdoll, ActiveWithFullPinHoldsItsPoseUnderGravity) {
    World world;
    Ragdoll& r = Humanoid(world, {0, 0, 0}, RagdollMode::Active);
    Step(world, 150);
    EXPECT_LT(WorstDistanceFromPose(r), 0.03f);
    EXPECT_LT(WorstAngleFromPose(r), 5.f);
    EXPECT_LT(FastestMuscle(r, false), 0.1f);
}

TEST(Ragdoll, UnpinnedActiveRagdollKeepsItsShapeWhileItFalls) {
    World world;
    Ragdoll& r = Humanoid(world, {0, 5, 0}, RagdollMode::Active);
    // These are changed after Build and still have to take effect, as they are read while
    // stepping.
    r.pinWeight = 0;
    r.muscleSpring = 400;
    const glm::vec3 start = r.muscles()[0].rigidbody->transform().position();
    Step(world, 30);
    // It falls freely (the muscles' torques are internal and cannot hold it up) ...
    const float fall = start.y - r.muscles()[0].rigidbody->transform().position().y;
    // 30 steps of 0.02 s make 0.6 s, a fall of 1.77 m. Stepwise integration gives about 1.82 m,
    // which the tolerance leaves room for.
    EXPECT_NEAR(fall, 9.81f * 0.6f * 0.6f / 2, 0.15f);
    // ... but its limbs keep their pose relative to one another.
    EXPECT_LT(WorstAngleFromPose(r), 8.f);
}

TEST(Ragdoll, StiffMuscleSpringsCalmASlenderLimbSpinningEveryWayAndNeverAddEnergy) {
    // A thin limb turns far more easily about its length than across it: springs that treat every axis
    // alike over-correct the easy one and spin the body up without bound.
    for (const float spring : {70.f, 400.f}) {
        SCOPED_TRACE(spring);
        World world;
        // Without gravity, the starting spin and the springs are the only sources of motion, so
        // any gain in speed comes from the springs or joints.
        world.GetSystem<PhysicsSystem>().SetGravity({0, 0, 0});
        GameObject& root = MakeObject(world, "Creature", {0, 5, 0});
        Ragdoll& r = root.AddComponent<Ragdoll>();
        MuscleDescription hips;
        hips.name = hips.bone = "Hips";
        hips.shape = MuscleShape::Box;
        hips.size = {0.5f, 0.4f, 0.6f};
        hips.mass = 12;
        MuscleDescription limb;
        limb.name = "Limb";
        limb.bone = "Hips/Limb";
        limb.parent = "Hips";
        limb.radius = 0.03f;
        limb.height = 0.8f;
        // Puts the limb's middle half its height below its origin, so it hangs by its end from the
        // pivot. At 1 kg it resists turning across its length with about 0.053 kg m^2 but about
        // its length with only 0.00045, over a hundred times less.
        limb.center = {0, -0.4f, 0};
        limb.mass = 1;
        limb.swing1Limit = limb.swing2Limit = 60;
        limb.twistLimit = 90;
        limb.restPosition = {0.3f, 0, 0};
        // Parents go before their children, since a muscle can only hang from an earlier one. This
        // order also makes the limb index 1.
        r.description.muscles = {hips, limb};
        r.createMissingBones = true;
        r.pinWeight = 0;
        r.muscleSpring = spring;
        ASSERT_TRUE(r.Build());
        Step(world);
        const auto pivots = PivotsInParents(r);
        r.GetMuscleBody(1)->SetAngularVelocity({4, 12, 0});  // across it and about its length
        // Read straight after the push, before any step, so it is the untouched starting spin: the
        // length of {4, 12, 0}, about 12.6 rad/s. The springs may exceed it by a tenth at most.
        const float spinning = FastestMuscle(r, true);
        float fastest = 0, worstGap = 0;
        for (int i = 0; i < 150; ++i) {
            Step(world);
            fastest = std::max(fastest, FastestMuscle(r, true));
            worstGap = std::max(worstGap, WorstPivotGap(r, pivots));
        }
        EXPECT_LE(fastest, 1.1f * spinning);
        EXPECT_LT(worstGap, 0.1f);
    }
}

TEST(Ragdoll, KinematicModeLaysTheMusclesOnTheMovingBones) {
    World world;
    Ragdoll& r = Humanoid(world, {0, 0, 0}, RagdollMode::Kinematic);
    Step(world, 2);
    Transform& hipsBone = *r.muscles()[0].target;
    Transform& elbow = *r.muscles()[std::size_t(r.FindMuscle("LowerArm.L"))].target;
    // Moving the hips bone carries its child bones along, which is why the head is looked for at x
    // = 1 below.
    hipsBone.SetPosition(hipsBone.position() + glm::vec3{1, 0, 0});
    elbow.SetLocalRotation(EulerToQuat({0, -60, 0}));
    Step(world);
    EXPECT_LT(WorstDistanceFromPose(r), 1e-4f);
    EXPECT_LT(WorstAngleFromPose(r), 0.05f);
    // A kinematic muscle takes its velocity from its move: 1 m in one 0.02 s step is 50 m/s.
    EXPECT_NEAR(r.muscles()[0].rigidbody->velocity().x, 1 / kStep, 0.01f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world, {1, 5, 0}, {0, -1, 0}, hit, 10, LayerMask::GetMask("Ragdoll")));
    EXPECT_EQ(hit.collider->gameObject().name, "Head");
    // Gravity does nothing to a kinematic puppet.
    Step(world, 50);
    EXPECT_LT(WorstDistanceFromPose(r), 1e-4f);
}

TEST(Ragdoll, AStrikeMakesAPinnedMuscleFlinchAndItReturnsToThePose) {
    World world;
    Ragdoll& r = Humanoid(world, {0, 0, 0}, RagdollMode::Active);
    Step(world, 20);
    const int arm = r.FindMuscle("LowerArm.L");
    Rigidbody& forearm = *r.GetMuscleBody(arm);
    r.AddHitForce("LowerArm.L", {0, 0, 6}, forearm.worldCenterOfMass());
    float widest = 0;
    for (int i = 0; i < 15; ++i) {
        Step(world);
        const glm::vec3 com = forearm.worldCenterOfMass();
        // Centres of mass are compared instead of origins, because the forearm's origin is its
        // elbow joint, which the upper arm holds back while the rest swings. The peak is kept as
        // the arm may already be returning by the last step.
        const glm::vec3 goal = r.muscles()[std::size_t(arm)].target->TransformPoint(forearm.centerOfMass());
        widest = std::max(widest, glm::length(com - goal));
    }
    EXPECT_GT(widest, 0.08f) << "the hit shows";
    Step(world, 150);
    EXPECT_LT(WorstDistanceFromPose(r), 0.03f) << "and the pin brings it back";
}

TEST(Ragdoll, RecoverBringsALimpRagdollBackToItsPose) {
    World world;
    Floor(world);
    Ragdoll& r = Humanoid(world, {0, 0, 0}, RagdollMode::Dead);
    Step(world, 150);
    ASSERT_GT(WorstDistanceFromPose(r), 0.3f) << "it collapsed";
    // Recover ramps from whatever values are set at the time, so these are the starting points of
    // the climb.
    r.pinWeight = 0;
    r.muscleSpring = 20;
    r.Recover(1, 1, 150);
    EXPECT_EQ(r.mode, RagdollMode::Active);
    EXPECT_TRUE(r.isRecovering());
    Step(world, 25);
    // Halfway through the second the pin is midway between 0 and 1 and the spring midway between
    // 20 and 150, at 85. One step changes them by 0.02 and 2.6, so the tolerances allow for being
    // one step early or late.
    EXPECT_NEAR(r.pinWeight, 0.5f, 0.03f);
    EXPECT_NEAR(r.muscleSpring, 85, 4);
    Step(world, 200);
    EXPECT_FALSE(r.isRecovering());
    // Exact comparison: the ramp has to end on the requested values, not merely near them.
    EXPECT_EQ(r.pinWeight, 1);
    EXPECT_EQ(r.muscleSpring, 150);
    EXPECT_LT(WorstDistanceFromPose(r), 0.05f);
}

TEST(Ragdoll, MissingBonesAndParentsAreReportedAndLeftOut) {
    // Set up before Build so that the errors it logs are captured.
    testsupport::LogCapture log;
    World world;
    GameObject& root = MakeObject(world, "Raptor", {0, 0, 0});
    MakeObject(world, "Hips", {0, 1, 0}, 0, &root.transform());
    // createMissingBones is left alone here, so the absent tail bone is an error instead of being
    // made.
    Ragdoll& r = root.AddComponent<Ragdoll>();
    MuscleDescription hips;
    hips.name = "Hips";
    MuscleDescription tail;
    tail.name = "Tail";
    tail.bone = "Hips/Tail";
    tail.parent = "Hips";
    MuscleDescription claw;
    // Its bone does exist; only the parent is unknown, which separates this failure from the
    // tail's.
    claw.name = "Claw";
    claw.bone = "Hips";
    claw.parent = "Arm";
    r.description.muscles = {hips, tail, claw};
    // Leaving muscles out does not fail the build as long as the hips remain.
    EXPECT_TRUE(r.Build());
    EXPECT_EQ(r.muscles().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Ragdoll 'Raptor': muscle 'Tail': bone 'Hips/Tail' not found"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "muscle 'Claw' hangs from 'Arm', which is not an earlier muscle"));
    // The reduced puppet must also survive being simulated.
    Step(world, 5);
}

TEST(Ragdoll, InstantiatedCopyRebuildsOnItsOwnBodies) {
    World world;
    Ragdoll& original = Humanoid(world, {0, 0, 0}, RagdollMode::Active);
    Step(world, 5);
    GameObject& copyObject = Instantiate(original.gameObject());
    // Moved 5 m away, so a copy still tied to the original's bones or bodies would be dragged far
    // outside the 0.03 m limit at the end.
    copyObject.transform().SetPosition({5, 0, 0});
    Step(world, 30);
    Ragdoll& copy = *copyObject.GetComponent<Ragdoll>();
    ASSERT_EQ(copy.muscles().size(), original.muscles().size());
    for (std::size_t i = 0; i < copy.muscles().size(); ++i) {
        const auto& m = copy.muscles()[i];
        EXPECT_TRUE(m.rigidbody->transform().IsChildOf(copyObject.transform())) << m.name;
        EXPECT_TRUE(m.target->IsChildOf(copyObject.transform())) << m.name;
        if (m.parent >= 0) {
            // A joint copied as it stood would still name the original's parent body.
            EXPECT_EQ(m.joint->connectedBody.Get(), copy.muscles()[std::size_t(m.parent)].rigidbody.Get());
        }
    }
    EXPECT_LT(WorstDistanceFromPose(copy), 0.03f);
    EXPECT_LT(WorstDistanceFromPose(original), 0.03f);
}
