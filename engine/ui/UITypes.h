#pragma once

namespace engine {

class TypeRegistry;

/// The UI components (layout, canvases, graphics and controls), for content files.
void RegisterUITypes(TypeRegistry& registry);

}  // namespace engine
