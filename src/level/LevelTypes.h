#pragma once

namespace engine {
class TypeRegistry;
}

namespace Level {

/// Registers the level root, the stage kinds and their scene helpers for content.
void RegisterLevelTypes(engine::TypeRegistry& registry);

}  // namespace Level
