#pragma once

namespace engine {
class TypeRegistry;
}

namespace Projectile {

/// Adds the projectile components to the content registry.
void RegisterProjectileTypes(engine::TypeRegistry& registry);

}  // namespace Projectile
