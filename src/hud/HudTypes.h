#pragma once

namespace engine {
class TypeRegistry;
}

namespace UI {

/// Registers the HUD's components for content.
void RegisterHudTypes(engine::TypeRegistry& registry);

}  // namespace UI
