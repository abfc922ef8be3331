#include "engine/platform/mediation/MediationSdk.h"

#include "engine/core/World.h"
#include "engine/platform/mediation/MediationStandIn.h"

namespace engine {
namespace {
MediationSdk*& Installed() {
    static MediationSdk* sdk = nullptr;
    return sdk;
}
}  // namespace

MediationSdk& MediationSdk::Current(World& world) {
    if (MediationSdk* sdk = Installed()) return *sdk;
    return world.GetSystem<MediationStandIn>();
}

void MediationSdk::SetCurrent(MediationSdk* sdk) {
    // The replaced SDK is not deleted, and references already taken from Current still name it.
    Installed() = sdk;
}

}  // namespace engine
