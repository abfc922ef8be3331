/*
 * Stores each impulse with its start time and works out its displacement from its age whenever a
 * listener asks. Evaluate changes nothing, so several listeners can sample in one frame, and
 * OnEndOfFrame removes what has run out.
 */
#include "engine/camera/ImpulseSystem.h"

#include <glm/geometric.hpp>

namespace engine {

ImpulseSystem::ImpulseSystem(World& world) : _world(world) { _impulses.reserve(kReserved); }

// An impulse must be aged on the clock it was started on, which is why each one keeps its unscaled
// flag.
double ImpulseSystem::Now(bool unscaled) const { return unscaled ? _world.time.unscaledTime : _world.time.time; }

void ImpulseSystem::Add(const ImpulseDefinition& definition, const glm::vec3& position, const glm::vec3& velocity,
                        bool unscaledTime) {
    if (!(definition.decayTime > 0)) return;
    // The definition is stored by value, so later edits to the source do not alter a shake in
    // flight.
    Impulse impulse{definition, position, velocity, glm::vec3(1), Now(unscaledTime), unscaledTime};
    if (definition.shape == ImpulseDefinition::Shape::Explosion) {
        // Rates drawn from the world's generator: the same seed shakes the same way.
        Random& random = _world.random;
        impulse.rates = {random.Range(0.6f, 1.7f), random.Range(0.6f, 1.7f), random.Range(0.6f, 1.7f)};
    }
    _impulses.push_back(impulse);
}

glm::vec3 ImpulseSystem::Evaluate(const glm::vec3& listenerPosition) const {
    glm::vec3 sum(0);
    for (const Impulse& i : _impulses) {
        // Subtracted as doubles first, so a small age keeps its precision late in a long session.
        const float age = static_cast<float>(Now(i.unscaled) - i.start);
        const float strength = i.definition.Attenuation(glm::distance(listenerPosition, i.position));
        if (strength <= 0) continue;
        sum += i.definition.Displacement(age, i.velocity, i.rates) * strength;
    }
    return sum;
}

void ImpulseSystem::OnEndOfFrame() {
    for (std::size_t k = 0; k < _impulses.size();) {
        const Impulse& i = _impulses[k];
        if (Now(i.unscaled) - i.start >= i.definition.decayTime) {
            // The last impulse moves into this slot, so k stays put and that one is tested next.
            _impulses[k] = _impulses.back();
            _impulses.pop_back();
        } else {
            ++k;
        }
    }
}

}  // namespace engine
