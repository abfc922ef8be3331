/*
 * Runs a particle effect on the CPU. Play reserves the buffer and rewinds the timeline; LateUpdate
 * then passes the scaled frame time to Simulate, which ages, removes and moves the live particles
 * before AdvanceEmission adds new ones by rate and bursts. Every particle is created in
 * EmitInternal, whether it comes from the timeline or from a direct Emit. All of this shares the
 * runtime state in _run, where playing outlasts emitting until the last particle has died.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
// Bounds the loops of one step when the duration is tiny.
constexpr int kMaxLoopsPerStep = 64;
}  // namespace

// Visits every descendant but not this object itself. The actions passed in call back with
// withChildren false, since the walk already reaches the deeper levels and each system would
// otherwise be handled several times.
template <class F>
void ParticleSystem::ForChildren(F&& action) {
    // Walks the tree by hand: collecting the components would allocate.
    struct Walk {
        static void Visit(const GameObject& go, F& f) {
            for (const auto& child : go.children()) {
                if (ParticleSystem* ps = child->GetComponent<ParticleSystem>()) f(*ps);
                Visit(*child, f);
            }
        }
    };
    Walk::Visit(gameObject(), action);
}

void ParticleSystem::Awake() {
    _run.random.SetSeed(randomSeed != 0 ? randomSeed : world().random.NextU64());
}

void ParticleSystem::OnEnable() {
    if (!playOnAwake) return;
    _run.particles.clear();
    // Play returns early for a system that is already playing, so the flags are cleared first to
    // force a full restart.
    _run.playing = _run.paused = false;
    Play(false);
}

void ParticleSystem::LateUpdate() {
    // Particles left after Stop still need simulating, so only a stopped and empty system is
    // skipped.
    if (!_run.playing && _run.particles.empty()) return;
    const Time& t = time();
    Simulate((useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime) * simulationSpeed);
}

glm::mat4 ParticleSystem::particleToWorldMatrix() const {
    return simulationSpace == SimulationSpace::Local ? transform().localToWorldMatrix() : glm::mat4(1);
}

void ParticleSystem::OnAfterLoad() {
    // Recorded at load so that copies of this component can reserve their buffer and size their
    // burst counters from it.
    _run.capacity = std::size_t(std::max(maxParticles, 0));
    _run.burstCycles.resize(bursts.size());
}

void ParticleSystem::Reserve() {
    const std::size_t wanted = std::size_t(std::max(maxParticles, 0));
    _run.capacity = wanted;
    if (_run.particles.capacity() < wanted) _run.particles.reserve(wanted);
    if (_run.burstCycles.size() != bursts.size()) _run.burstCycles.resize(bursts.size());
}

void ParticleSystem::RestartTimeline() {
    _run.time = 0;
    _run.rateAccumulator = 0;
    std::fill(_run.burstCycles.begin(), _run.burstCycles.end(), 0);
}

void ParticleSystem::Play(bool withChildren) {
    if (withChildren) ForChildren([](ParticleSystem& ps) { ps.Play(false); });
    // A system paused in mid-play just resumes where it was. One that was paused while not playing
    // falls through and starts from the beginning.
    if (_run.paused) {
        _run.paused = false;
        if (_run.playing) return;
    }
    if (_run.playing) return;
    Reserve();
    if (randomSeed != 0) _run.random.SetSeed(randomSeed);
    RestartTimeline();
    _run.delayLeft = std::max(startDelay, 0.f);
    _run.playing = _run.emitting = true;
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    if (withChildren) ForChildren([behavior](ParticleSystem& ps) { ps.Stop(false, behavior); });
    _run.playing = _run.emitting = _run.paused = false;
    if (behavior == StopBehavior::StopEmittingAndClear) _run.particles.clear();
}

void ParticleSystem::Pause(bool withChildren) {
    if (withChildren) ForChildren([](ParticleSystem& ps) { ps.Pause(false); });
    _run.paused = true;
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren) ForChildren([](ParticleSystem& ps) { ps.Clear(false); });
    _run.particles.clear();
}

void ParticleSystem::Emit(int count) {
    // EmitInternal never grows the buffer, so without this a system that has not played yet could
    // have no room to emit into.
    Reserve();
    if (simulationSpace == SimulationSpace::World) {
        const glm::mat4 toWorld = transform().localToWorldMatrix();
        EmitInternal(count, &toWorld);
    } else {
        EmitInternal(count, nullptr);
    }
}

void ParticleSystem::EmitInternal(int count, const glm::mat4* toWorld) {
    std::vector<Particle>& live = _run.particles;
    // Staying within the reserved capacity means emplace_back never reallocates. A raised
    // maxParticles therefore waits for the next Reserve, while a lowered one limits new particles
    // at once.
    const std::size_t cap = std::min(live.capacity(), std::size_t(std::max(maxParticles, 0)));
    Random& random = _run.random;
    const float cosAngle = std::cos(glm::radians(shape.angle)), sinAngle = std::sin(glm::radians(shape.angle));
    for (int n = 0; n < count && live.size() < cap; ++n) {
        glm::vec3 position{0}, direction{0, 0, 1};
        switch (shape.type) {
            case ParticleShape::Type::Cone: {
                glm::vec2 p = random.InsideUnitCircle();
                if (shape.emitFromShell && glm::dot(p, p) > 1e-12f) p = glm::normalize(p);
                position = {p.x * shape.radius, p.y * shape.radius, 0};
                // The tilt grows with the distance from the centre. With an angle of 25 degrees, a
                // particle at the centre flies straight along +Z, one halfway out tilts about 13
                // degrees and one on the rim the full 25.
                direction = glm::normalize(glm::vec3(p.x * sinAngle, p.y * sinAngle, cosAngle));
                break;
            }
            case ParticleShape::Type::Sphere: {
                const glm::vec3 v = shape.emitFromShell ? random.OnUnitSphere() : random.InsideUnitSphere();
                position = v * shape.radius;
                direction = glm::dot(v, v) > 1e-12f ? glm::normalize(v) : random.OnUnitSphere();
                break;
            }
            case ParticleShape::Type::Box:
                position = {random.Range(-0.5f, 0.5f) * shape.boxSize.x, random.Range(-0.5f, 0.5f) * shape.boxSize.y,
                            random.Range(-0.5f, 0.5f) * shape.boxSize.z};
                break;
        }
        Particle& p = live.emplace_back();
        // Kept above zero because Simulate divides the age by the lifetime.
        p.lifetime = std::max(startLifetime.Sample(random), 1e-4f);
        const float speed = startSpeed.Sample(random);
        p.startSize = startSize.Sample(random);
        p.startColor = startColor.Sample(random);
        if (toWorld != nullptr) {
            position = glm::vec3(*toWorld * glm::vec4(position, 1));
            // A w of 0 leaves out the emitter's translation, and normalising removes its scale, so
            // a scaled emitter does not change the particle speed.
            const glm::vec3 d = glm::vec3(*toWorld * glm::vec4(direction, 0));
            direction = glm::dot(d, d) > 1e-12f ? glm::normalize(d) : direction;
        }
        p.position = position;
        p.velocity = direction * speed;
        p.size = p.startSize * sizeOverLifetime.Evaluate(0, 1.f);
        p.color = p.startColor * colorOverLifetime.Evaluate(0, glm::vec4(1));
    }
}

void ParticleSystem::AdvanceEmission(float deltaTime) {
    float remaining = deltaTime;
    if (_run.delayLeft > 0) {
        if (remaining < _run.delayLeft) {
            _run.delayLeft -= remaining;
            return;
        }
        // Only the time beyond the delay is spent on emission: with 0.5 s of delay left and a 0.6
        // s step, 0.1 s remains.
        remaining -= _run.delayLeft;
        _run.delayLeft = 0;
    }
    const float cycle = std::max(duration, 1e-3f);
    glm::mat4 toWorld(1);
    const bool worldSpace = simulationSpace == SimulationSpace::World;
    if (worldSpace) toWorld = transform().localToWorldMatrix();
    const glm::mat4* emitTo = worldSpace ? &toWorld : nullptr;
    // Splits the step where a cycle ends. With a duration of 1 and the time at 0.75, a step of 0.5
    // runs as 0.25 to finish the loop and 0.25 in the next one.
    for (int loops = 0; remaining > 0 && _run.emitting && loops < kMaxLoopsPerStep; ++loops) {
        const float t0 = _run.time;
        const float span = std::min(remaining, cycle - t0);
        const float t1 = t0 + span;
        // Carries fractions of a particle between steps. At 10 per second and 60 steps a second
        // each step adds about 0.167, so one particle appears every sixth step; the small
        // tolerance below keeps rounding from delaying it.
        _run.rateAccumulator += double(std::max(emissionRate, 0.f)) * span;
        const int byRate = int(std::floor(_run.rateAccumulator + 1e-6));
        _run.rateAccumulator -= byRate;
        EmitInternal(byRate, emitTo);
        // Repeats are due strictly before t1, and one exactly at t1 falls to the next span. With 3
        // cycles from time 0 every 0.5 s, a first span of 0.6 s emits the repeats at 0 and 0.5.
        for (std::size_t k = 0; k < bursts.size() && k < _run.burstCycles.size(); ++k) {
            const ParticleBurst& b = bursts[k];
            int& done = _run.burstCycles[k];
            // Earlier repeats were emitted in earlier spans, so every one due before t1 is due now.
            while (done < std::max(b.cycles, 1) && b.time + float(done) * std::max(b.interval, 0.f) < t1) {
                EmitInternal(b.count, emitTo);
                ++done;
            }
        }
        _run.time = t1;
        remaining -= span;
        if (_run.time >= cycle) {
            if (looping) {
                RestartTimeline();
            } else {
                _run.emitting = false;
            }
        }
    }
}

void ParticleSystem::Simulate(float deltaTime) {
    if (_run.paused || !(deltaTime > 0)) return;
    std::vector<Particle>& live = _run.particles;
    glm::vec3 gravity(0);
    if (gravityModifier != 0) {
        gravity = {0, -kGravity * gravityModifier, 0};
        // Local particles are stored in the emitter's space, so world-down has to be turned into
        // that space to keep pulling downwards when the emitter is rotated.
        if (simulationSpace == SimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
    }
    const glm::vec3 gravityStep = gravity * deltaTime;
    for (std::size_t i = 0; i < live.size();) {
        Particle& p = live[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            // Fills the gap with the last particle instead of shifting the rest. The index is not
            // advanced, so the particle moved here is still updated in this step.
            p = live.back();
            live.pop_back();
            continue;
        }
        p.velocity += gravityStep;
        p.position += p.velocity * deltaTime;
        const float life = p.age / p.lifetime;
        p.size = p.startSize * sizeOverLifetime.Evaluate(life, 1.f);
        p.color = p.startColor * colorOverLifetime.Evaluate(life, glm::vec4(1));
        ++i;
    }
    // Emission comes after the movement, so new particles are first drawn at their starting point
    // with age 0.
    if (_run.emitting) AdvanceEmission(deltaTime);
    if (_run.playing && !_run.emitting && live.empty()) _run.playing = false;
}

}  // namespace engine
