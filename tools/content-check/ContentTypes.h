#pragma once

namespace engine {
class TypeRegistry;
}

namespace contentcheck {

/// Registers every type content may name: each library that defines components or config assets adds
/// its Register function to the list in ContentTypes.cpp.
void RegisterContentTypes(engine::TypeRegistry& registry);

}  // namespace contentcheck
