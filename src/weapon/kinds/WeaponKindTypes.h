#pragma once

namespace engine {
class TypeRegistry;
}

namespace Weapon {

/// Adds the bow, charge gun and double shotgun types to the content registry.
void RegisterWeaponKindTypes(engine::TypeRegistry& registry);

}  // namespace Weapon
