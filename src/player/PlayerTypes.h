#pragma once

namespace engine {
class TypeRegistry;
}

namespace Player {

/// Registers the player's component types for content.
void RegisterPlayerTypes(engine::TypeRegistry& registry);

}  // namespace Player
