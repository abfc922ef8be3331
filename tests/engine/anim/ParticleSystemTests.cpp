/*
 * Steps a particle system through a World in fixed frames and checks what it emits, where
 * particles start, how they age and when it stops. A test sets fields on the system held by a
 * small fixture, calls Play or Emit, advances time and then reads the live particles or their
 * count. The fixture begins with no emission and long lifetimes, so a count reflects what the test
 * itself asked for.
 */
#include "engine/anim/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/engine/anim/AllocationCount.h"

using namespace engine;

namespace {
// A power of two, so frame times add up without rounding: 8 frames are exactly 0.125 s and 64 are
// exactly 1 s.
constexpr float kFrame = 1.f / 64;

struct Effect {
    // Members initialise in declaration order: the object needs the world and the component needs
    // the object, so keep this order.
    World world;
    GameObject& go = world.CreateGameObject("fx");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    Effect() {
        ps.Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);  // played on awake with defaults
        // Far longer than a test runs, so unless a test shortens it nothing dies and the count is
        // the sum of what was emitted.
        ps.startLifetime = {100, 100};
        ps.emissionRate = 0;
    }
    // Rounds to whole frames, so 0.75 s runs 48; the added 0.5 keeps a quotient just under a whole
    // number from losing a frame.
    void Seconds(float s) {
        for (int i = 0, n = int(s / kFrame + 0.5f); i < n; ++i) world.RunFrame(kFrame);
    }
};
}  // namespace

TEST(ParticleSystem, RateEmitsPerSecondAndLifetimeBoundsTheLiveCount) {
    Effect e;
    e.ps.emissionRate = 10;
    e.ps.Play();
    e.Seconds(1);
    EXPECT_EQ(e.ps.particleCount(), 10);
    e.Seconds(1);
    EXPECT_EQ(e.ps.particleCount(), 20);

    Effect short_;
    short_.ps.emissionRate = 40;
    short_.ps.startLifetime = {0.5f, 0.5f};
    short_.ps.Play();
    // Births and deaths balance at 40 per second × 0.5 s = 20; the margin of one covers a birth
    // and a death landing in different frames.
    for (int i = 0; i < 4; ++i) {
        short_.Seconds(0.5f);
        EXPECT_NEAR(short_.ps.particleCount(), 20, 1) << "after " << (i + 1) * 0.5f << " s";
    }
}

TEST(ParticleSystem, BurstsRepeatByCycleAndByLoop) {
    Effect e;
    e.ps.duration = 1;
    // Time, count, cycles, interval: the second burst gives 20 at 0.5 s and 20 at 0.75 s, so a
    // full loop adds 30 + 20 + 20 = 70.
    e.ps.bursts = {{0, 30, 1, 0}, {0.5f, 20, 2, 0.25f}};
    e.ps.Play();
    // Times reached: 0.125, 0.625, 0.875, 1.125 (the second loop's first burst), 1.625.
    const std::pair<float, int> checkpoints[] = {{0.125f, 30}, {0.5f, 50}, {0.25f, 70}, {0.25f, 100}, {0.5f, 120}};
    for (auto [advance, count] : checkpoints) {
        e.Seconds(advance);
        EXPECT_EQ(e.ps.particleCount(), count) << "at " << e.world.time.time;
    }
}

TEST(ParticleSystem, MaximumCountCapsEmission) {
    Effect e;
    e.ps.maxParticles = 100;
    e.ps.bursts = {{0, 500, 1, 0}};
    e.ps.emissionRate = 50;
    e.ps.Play();
    e.Seconds(1);
    EXPECT_EQ(e.ps.particleCount(), 100);
    e.ps.Emit(10);
    EXPECT_EQ(e.ps.particleCount(), 100);
}

TEST(ParticleSystem, OneShotStopsPlayingWhenItsParticlesAreGoneAndStopCanClear) {
    Effect e;
    e.ps.looping = false;
    e.ps.duration = 0.5f;
    e.ps.startLifetime = {1, 1};
    e.ps.bursts = {{0, 5, 1, 0}};
    e.ps.Play();
    // Emission ended at 0.5 s, but the five particles live to about 1 s, so the system still
    // counts as playing here and no longer at 1.25 s.
    e.Seconds(0.75f);
    EXPECT_FALSE(e.ps.isEmitting());
    EXPECT_TRUE(e.ps.isPlaying());
    e.Seconds(0.5f);
    EXPECT_EQ(e.ps.particleCount(), 0);
    EXPECT_FALSE(e.ps.isPlaying());
    EXPECT_FALSE(e.ps.IsAlive());

    e.ps.looping = true;
    e.ps.Play();
    e.Seconds(0.25f);
    e.ps.Stop();
    EXPECT_EQ(e.ps.particleCount(), 5);  // stopping emission leaves the live ones
    e.Seconds(0.25f);
    EXPECT_EQ(e.ps.particleCount(), 5);
    e.ps.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(e.ps.particleCount(), 0);
}

TEST(ParticleSystem, ShapesPlaceAndAimParticlesInTheirSpace) {
    Effect e;
    e.ps.startSpeed = {2, 2};
    e.ps.shape.type = ParticleShape::Type::Cone;
    e.ps.shape.angle = 0;
    e.ps.shape.radius = 0;
    e.ps.simulationSpace = ParticleSystem::SimulationSpace::World;
    e.go.transform().SetPosition({1, 2, 3});
    e.go.transform().SetEulerAngles({0, 90, 0});  // forward is +X
    // No frame runs between Emit and the checks in this test, so they see positions and velocities
    // as they were at birth.
    e.ps.Emit(5);
    for (const Particle& p : e.ps.particles()) {
        EXPECT_NEAR(glm::distance(p.position, glm::vec3(1, 2, 3)), 0, 1e-5);
        EXPECT_NEAR(glm::distance(p.velocity, glm::vec3(2, 0, 0)), 0, 1e-5);
    }
    e.ps.Clear();

    e.ps.shape.type = ParticleShape::Type::Sphere;
    e.ps.shape.radius = 0.5f;
    // In local space the emitter's position and yaw must not show: offsets are measured from the
    // origin, and the box below still fires along +Z.
    e.ps.simulationSpace = ParticleSystem::SimulationSpace::Local;
    e.ps.Emit(200);
    for (const Particle& p : e.ps.particles()) {
        EXPECT_LE(glm::length(p.position), 0.5f + 1e-5f);
        EXPECT_NEAR(glm::length(p.velocity), 2, 1e-4);
    }
    e.ps.Clear();

    e.ps.shape.type = ParticleShape::Type::Box;
    // Full edge lengths, so positions reach half of each: 1, 2 and 3.
    e.ps.shape.boxSize = {2, 4, 6};
    e.ps.Emit(200);
    for (const Particle& p : e.ps.particles()) {
        EXPECT_LE(std::abs(p.position.x), 1.f);
        EXPECT_LE(std::abs(p.position.y), 2.f);
        EXPECT_LE(std::abs(p.position.z), 3.f);
        EXPECT_EQ(p.velocity, glm::vec3(0, 0, 2));
    }
}

TEST(ParticleSystem, LocalParticlesRideWithTheEmitterAndWorldParticlesStay) {
    for (auto space : {ParticleSystem::SimulationSpace::Local, ParticleSystem::SimulationSpace::World}) {
        Effect e;
        e.ps.startSpeed = {0, 0};
        e.ps.shape.radius = 0;
        e.ps.simulationSpace = space;
        e.go.transform().SetPosition({0, 1, 0});
        e.ps.Emit(1);
        e.go.transform().SetPosition({10, 1, 0});
        e.Seconds(0.25f);
        const glm::vec3 world = glm::vec3(e.ps.particleToWorldMatrix() * glm::vec4(e.ps.particles()[0].position, 1));
        const bool local = space == ParticleSystem::SimulationSpace::Local;
        EXPECT_NEAR(glm::distance(world, local ? glm::vec3(10, 1, 0) : glm::vec3(0, 1, 0)), 0, 1e-5) << local;
    }
}

TEST(ParticleSystem, GravitySizeAndColourFollowTheLife) {
    Effect e;
    e.ps.startSpeed = {0, 0};
    e.ps.startLifetime = {2, 2};
    e.ps.startSize = {4, 4};
    e.ps.startColor = {{1, 0.5f, 1, 1}, {1, 0.5f, 1, 1}};
    e.ps.gravityModifier = 0.5f;
    e.ps.sizeOverLifetime = LifetimeCurve<float>::Linear(1, 0);
    e.ps.colorOverLifetime = {{0, {1, 1, 1, 1}}, {0.5f, {0, 1, 1, 0.5f}}, {1, {0, 0, 0, 0}}};
    e.ps.Emit(1);
    // Halfway through the two-second life: size is 4 × 0.5 = 2, colour is start times middle key,
    // (1, 0.5, 1, 1) × (0, 1, 1, 0.5), and one second at half gravity gives -4.905.
    e.Seconds(1);
    const Particle& p = e.ps.particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-4);
    EXPECT_NEAR(p.size, 2, 1e-4);
    EXPECT_NEAR(glm::distance(p.color, glm::vec4(0, 0.5f, 1, 0.5f)), 0, 1e-4);
}

TEST(ParticleSystem, SameSeedReplaysAndChildrenPlayAlong) {
    auto run = [](std::uint64_t seed) {
        Effect e;
        e.ps.randomSeed = seed;
        e.ps.shape.type = ParticleShape::Type::Sphere;
        e.ps.startSpeed = {1, 3};
        e.ps.emissionRate = 20;
        e.ps.Play();
        e.Seconds(0.5f);
        return e.ps.particles()[3].position;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));

    Effect e;
    auto& child = e.world.CreateGameObject("sparks", &e.go.transform()).AddComponent<ParticleSystem>();
    child.playOnAwake = false;
    // Adding the component may already have started it, before playOnAwake was cleared, so it is
    // stopped by hand; otherwise the check after Play would prove nothing.
    child.Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
    e.ps.Play();
    EXPECT_TRUE(child.isPlaying());
    e.ps.Stop();
    EXPECT_FALSE(child.isPlaying());
}

TEST(ParticleSystem, PlayingDoesNotAllocate) {
    Effect e;
    e.ps.maxParticles = 2000;
    e.ps.emissionRate = 2000;
    e.ps.startLifetime = {0.4f, 0.6f};
    e.ps.bursts = {{0.1f, 200, 3, 0.2f}};
    e.ps.duration = 1;
    e.ps.gravityModifier = 1;
    e.ps.simulationSpace = ParticleSystem::SimulationSpace::World;
    e.ps.colorOverLifetime = LifetimeCurve<glm::vec4>::Linear({1, 1, 1, 1}, {1, 0, 0, 0});
    e.ps.Play();
    // Warm up first, so that buffers set up at the start are not counted in the steady state
    // measured below.
    e.Seconds(0.5f);
    std::uint64_t before = testsupport::AllocationCount();
    std::vector<float> probe(100, 1.f);  // the counter sees allocations at all
    EXPECT_EQ(testsupport::AllocationCount() - before, 1u);
    EXPECT_EQ(probe[99], 1.f);

    before = testsupport::AllocationCount();
    for (int i = 0; i < 256; ++i) e.world.RunFrame(kFrame);  // four loops, with births, deaths and bursts
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    // Guards against an idle system passing: 2000 per second living about 0.5 s keeps roughly 1000
    // alive, besides the bursts.
    EXPECT_GT(e.ps.particleCount(), 500);
}
