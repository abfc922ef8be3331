#pragma once

namespace engine {
class TypeRegistry;
}

namespace Progression {

/// The data assets, the level catalogue, the level content, the weapon order and the level manager.
void RegisterProgressionTypes(engine::TypeRegistry& registry);

}  // namespace Progression
