#include "tools/content-check/ContentTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/game/Install.h"
#include "src/progression/RegisterProgressionTypes.h"
#include "tools/content-check/SampleTypes.h"

namespace contentcheck {

void RegisterContentTypes(engine::TypeRegistry& registry) {
    using RegisterTypes = void (*)(engine::TypeRegistry&);
    // A type nobody registered is reported as unknown.
    constexpr RegisterTypes kRegisterFunctions[] = {
        &RegisterSampleTypes,
        &Progression::RegisterProgressionTypes,
        &Game::RegisterTypes,
    };
    for (RegisterTypes add : kRegisterFunctions) add(registry);
}

}  // namespace contentcheck
