/*
 * Declares the call that adds the mode switch button to a registry.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace UI {

void RegisterModeSwitchTypes(engine::TypeRegistry& registry);

}  // namespace UI
