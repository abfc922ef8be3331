#pragma once

namespace engine {
class TypeRegistry;
}

namespace Target {

/// Adds the target components to the content registry.
void RegisterTargetTypes(engine::TypeRegistry& registry);

}  // namespace Target
