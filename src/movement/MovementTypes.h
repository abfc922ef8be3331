#pragma once

namespace engine {
class TypeRegistry;
}

namespace Movement {

/// Registers the player's movers, the position and camera controllers and the face animators for content.
void RegisterMovementTypes(engine::TypeRegistry& registry);

}  // namespace Movement
