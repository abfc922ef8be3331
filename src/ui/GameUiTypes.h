#pragma once

namespace engine {
class TypeRegistry;
}

namespace UI {

/// Registers the panel system's components (BasePanel, PlainPanel, UIManager, UIRoot, UIAnimation) and
/// names panel keys in bus trace lines.
void RegisterGameUiTypes(engine::TypeRegistry& registry);

}  // namespace UI
