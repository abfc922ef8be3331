#pragma once

namespace engine {

class TypeRegistry;

/// The camera, the virtual camera rig and the impulse components, for content files.
void RegisterCameraTypes(TypeRegistry& registry);

}  // namespace engine
