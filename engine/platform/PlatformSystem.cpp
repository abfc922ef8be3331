/*
 * Forwards each end-of-frame call to the platform current at that moment.
 */
#include "engine/platform/PlatformSystem.h"

#include "engine/platform/Platform.h"

namespace engine {

void PlatformSystem::OnEndOfFrame() {
    Platform::Current().Update();
}

}  // namespace engine
