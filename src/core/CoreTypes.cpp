/*
 * Adds the time scale checker, the keep-alive component and the frame rate limiter to the given
 * type registry.
 */
#include "src/core/CoreTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/core/DontDestroyPls.h"
#include "src/core/FrameRateLimiter.h"
#include "src/core/TimeScaleChecker.h"

namespace Manager {

void RegisterCoreTypes(engine::TypeRegistry& r) {
    r.Add<TimeScaleChecker>();
    r.Add<Util::DontDestroyPls>();
    r.Add<Util::FrameRateLimiter>();
}

}  // namespace Manager
