/*
 * Holds one process-wide frame rate, filled from the display on first read unless a value was set
 * earlier, and writes it to the engine again whenever a scene change or closed ad is reported.
 */
#include "src/sdk/SetFrameRate.h"

#include <optional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/storage/Application.h"

namespace Quillora {
namespace {
std::optional<int>& Rate() {
    static std::optional<int> rate;
    return rate;
}
}  // namespace

int SetFrameRate::TargetFrameRate() {
    if (!Rate()) Rate() = engine::Application::displayRefreshRate;
    return *Rate();
}

void SetFrameRate::SetTargetFrameRate(int rate) {
    Rate() = rate;
    Apply();
}

void SetFrameRate::Register() {
    // An earlier override above 0 is kept, while 0 or less gives way to the display's rate.
    if (TargetFrameRate() <= 0) Rate() = engine::Application::displayRefreshRate;
    if (*Rate() <= 0) Rate() = 60;
    engine::Debug::Log("InitFrameRate:" + std::to_string(*Rate()) + " -- you can override SetFrameRate.TargetFrameRate");
    Apply();
}

void SetFrameRate::OnActiveSceneChanged() { Apply(); }
void SetFrameRate::OnClosedAnyAdType() { Apply(); }
void SetFrameRate::Apply() { engine::Application::targetFrameRate = TargetFrameRate(); }

}  // namespace Quillora
