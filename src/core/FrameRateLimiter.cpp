/*
 * Sleeps in Update for whatever the measured frame time leaves of the frame budget.
 */
#include "src/core/FrameRateLimiter.h"

#include <chrono>
#include <thread>

#include "engine/core/Time.h"
#include "engine/serial/Fields.h"

namespace Util {

void FrameRateLimiter::Describe(engine::Fields& f) {
    f.Field("MaxFrames", &FrameRateLimiter::MaxFrames);
}

void FrameRateLimiter::Update() {
    if (MaxFrames < 4) MaxFrames = 4;
    if (MaxFrames >= 60) return;
    // At MaxFrames 30 and a 20 ms frame, 33.3 - 20 is cut to 13 ms.
    const int wait = static_cast<int>(1000.f / MaxFrames - time().unscaledDeltaTime * 1000.f);
    if (wait <= 0) return;
    if (sleep) {
        sleep(wait);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
}

}  // namespace Util
