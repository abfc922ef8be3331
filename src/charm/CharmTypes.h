/*
 * Declares the single call that registers the charm components.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace Manager {

void RegisterCharmTypes(engine::TypeRegistry& registry);

}  // namespace Manager
