/*
 * The overloads all end in GenerateImpulseAt, which hands the definition to the world's
 * ImpulseSystem. The position is read at the call, so moving the object afterwards does not move
 * the impact.
 */
#include "engine/camera/ImpulseSource.h"

#include "engine/camera/ImpulseSystem.h"
#include "engine/core/World.h"

namespace engine {

void ImpulseSource::GenerateImpulse() { GenerateImpulse(defaultVelocity); }

void ImpulseSource::GenerateImpulse(float force) { GenerateImpulse(defaultVelocity * force); }

void ImpulseSource::GenerateImpulse(const glm::vec3& velocity) { GenerateImpulseAt(transform().position(), velocity); }

void ImpulseSource::GenerateImpulseAt(const glm::vec3& position, const glm::vec3& velocity) {
    world().GetSystem<ImpulseSystem>().Add(definition, position, velocity, ignoreTimeScale);
}

}  // namespace engine
