#pragma once

namespace engine {

class TypeRegistry;

/// MeshRenderer, Light and SkyGradient (with their materials and parts), for content files.
void RegisterGraphicsTypes(TypeRegistry& registry);

}  // namespace engine
