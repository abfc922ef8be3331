#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/anim/LifetimeCurve.h"
#include "engine/anim/ParticleModules.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// Simple CPU particles: emitted by rate and bursts from a shape, moved by their speed and gravity,
/// sized and coloured over their life. Live particles sit in a buffer of `maxParticles` reserved when
/// playing starts, so a playing system does not allocate. Simulated in LateUpdate, on game time
/// unless `useUnscaledTime`.
///
/// Random values come from the system's own generator, seeded from the world's generator when the
/// component wakes (or from `randomSeed`), so effects are deterministic but do not shift the draws
/// gameplay makes.
class ParticleSystem : public Component {
public:
    PRIMAL_COMPONENT(ParticleSystem);
    static void Describe(engine::Fields& f);

    enum class SimulationSpace {
        /// Particles move with the emitter.
        Local,
        /// Particles stay where they were emitted in the world.
        World,
    };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    /// Seconds of one emission cycle.
    float duration = 5;
    bool looping = true;
    /// Plays whenever the component is enabled (restarting the effect).
    bool playOnAwake = true;
    /// Seconds between Play and the first emission.
    float startDelay = 0;
    /// Seconds each particle lives.
    FloatRange startLifetime{5, 5};
    /// Units per second along the shape's direction.
    FloatRange startSpeed{5, 5};
    /// World units.
    FloatRange startSize{1, 1};
    ColorRange startColor;
    /// Multiplies a gravity of 9.81 units/s² downwards (world −Y).
    float gravityModifier = 0;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    /// Multiplies the frame time.
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    /// The most particles alive at once; a change takes effect at the next Play.
    int maxParticles = 1000;
    /// 0: seeded from the world's generator; otherwise every Play replays the same sequence.
    std::uint64_t randomSeed = 0;

    /// Particles per second while emitting.
    float emissionRate = 10;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape;
    /// Multiplies the start size over the particle's life.
    LifetimeCurve<float> sizeOverLifetime;
    /// Multiplies the start colour over the particle's life.
    LifetimeCurve<glm::vec4> colorOverLifetime;

    /// Starts (or resumes after Pause). Playing an already playing system does nothing.
    void Play(bool withChildren = true);
    /// Ends emission; the particles alive live on unless cleared.
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    /// Freezes the simulation until Play.
    void Pause(bool withChildren = true);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not (up to the maximum).
    void Emit(int count);
    /// Advances by `deltaTime` seconds; LateUpdate calls it with the frame time.
    void Simulate(float deltaTime);

    bool isPlaying() const { return _run.playing; }
    bool isEmitting() const { return _run.emitting; }
    bool isPaused() const { return _run.paused; }
    bool isStopped() const { return !_run.playing && !_run.paused; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return _run.playing || !_run.particles.empty(); }
    int particleCount() const { return int(_run.particles.size()); }
    /// Seconds into the current loop.
    float playbackTime() const { return _run.time; }
    /// The live particles, read-only (order changes as particles die).
    std::span<const Particle> particles() const { return _run.particles; }
    /// Maps particle positions to the world: identity in world space, the emitter's matrix in local.
    glm::mat4 particleToWorldMatrix() const;

    void Awake() override;
    void OnAfterLoad();
    void OnEnable() override;
    void LateUpdate() override;

private:
    // Runtime state; copies (Instantiate) start fresh, with their particle buffer already reserved, so a
    // pooled effect allocates nothing when it first plays in the middle of a fight.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime& other) : capacity(other.capacity) {
            particles.reserve(capacity);
            burstCycles.resize(other.burstCycles.size());
        }
        Runtime& operator=(const Runtime&) { return *this; }
        /// Particles a copy reserves (the authored maximum, known once loaded).
        std::size_t capacity = 0;
        std::vector<Particle> particles;
        std::vector<int> burstCycles;
        Random random;
        double rateAccumulator = 0;
        float time = 0;
        float delayLeft = 0;
        bool playing = false;
        bool emitting = false;
        bool paused = false;
    };

    template <class F>
    void ForChildren(F&& action);
    void Reserve();
    void RestartTimeline();
    void AdvanceEmission(float deltaTime);
    void EmitInternal(int count, const glm::mat4* toWorld);

    Runtime _run;
};
PRIMAL_ENUM_NAMES(ParticleSystem::SimulationSpace, Local, World)

}  // namespace engine
