#pragma once

namespace engine {
class TypeRegistry;
}

namespace Weapon {

/// Adds the weapon, part, skin and fire-input types to the content registry.
void RegisterWeaponTypes(engine::TypeRegistry& registry);

}  // namespace Weapon
