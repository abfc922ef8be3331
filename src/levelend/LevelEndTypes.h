#pragma once

namespace engine {
class TypeRegistry;
}

namespace UI {

/// Registers the level-end panels for content.
void RegisterLevelEndTypes(engine::TypeRegistry& registry);

}  // namespace UI
