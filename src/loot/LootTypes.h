#pragma once

namespace engine {
class TypeRegistry;
}

namespace Target {

/// Registers the loot crates for content.
void RegisterLootTypes(engine::TypeRegistry& registry);

}  // namespace Target
