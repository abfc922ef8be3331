#pragma once

namespace engine {
class TypeRegistry;
}

namespace Manager {

/// Registers the components of the game core's lower half (TimeScaleChecker, DontDestroyPls,
/// FrameRateLimiter).
void RegisterCoreTypes(engine::TypeRegistry& registry);

}  // namespace Manager
