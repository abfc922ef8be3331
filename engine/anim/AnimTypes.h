#pragma once

namespace engine {

class TypeRegistry;

/// ParticleSystem, SplineContainer and LimbIK, for content files. Animator is left to code: its
/// controller (states, transitions, clips with sampling callbacks) is built in C++.
void RegisterAnimTypes(TypeRegistry& registry);

}  // namespace engine
