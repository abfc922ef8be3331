/*
 * Gathers the type registration functions of the engine, SDK, progression, game and sample code
 * behind one call, so the content loaders can resolve the type names found in files. It has to run
 * before content is loaded.
 */
#include "tools/content-check/ContentTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/serial/TypeRegistry.h"
#include "src/game/Install.h"
#include "engine/ui/UITypes.h"
#include "src/progression/RegisterProgressionTypes.h"
#include "src/sdk/QuilloraSettings.h"
#include "tools/content-check/SampleTypes.h"

namespace contentcheck {

// The table holds plain function pointers, so a new entry must take a TypeRegistry reference and
// return nothing.
void RegisterContentTypes(engine::TypeRegistry& registry) {
    using RegisterTypes = void (*)(engine::TypeRegistry&);
    // A type nobody registered is reported as unknown.
    constexpr RegisterTypes kRegisterFunctions[] = {
        &RegisterSampleTypes,
        &engine::RegisterPhysicsTypes,
        &engine::RegisterCameraTypes,
        &engine::RegisterAnimTypes,
        &engine::RegisterGraphicsTypes,
        &engine::RegisterAudioTypes,
        &engine::RegisterUITypes,
        &Quillora::RegisterQuilloraTypes,
        &Progression::RegisterProgressionTypes,
        &Game::RegisterTypes,
    };
    // Registration follows the table's order, with the sample types first.
    for (RegisterTypes add : kRegisterFunctions) add(registry);
}

}  // namespace contentcheck
