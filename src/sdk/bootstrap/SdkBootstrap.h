#pragma once

namespace Quillora {

/// Registers the whole SDK's start-up: analytics and notifications before the first scene; the ad
/// wrapper, revenue prediction, frame rate and late notifications after it; and the consent screen the
/// ad wrapper shows. The program calls it once, then runs the engine's runtime-initialise hooks.
class SdkBootstrap {
public:
    static void RegisterAll();
};

}  // namespace Quillora
