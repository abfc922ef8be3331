#pragma once

namespace engine {
class TypeRegistry;
}

namespace Manager {

/// Registers the composition root and game flow components (LevelLifetimeScope, GameLoader, GameManager).
void RegisterFlowTypes(engine::TypeRegistry& registry);

}  // namespace Manager
