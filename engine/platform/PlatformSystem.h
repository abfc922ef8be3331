#pragma once
#include "engine/core/World.h"

namespace engine {

/// Steps the current platform once a frame (due notifications). The front end creates it with
/// world.GetSystem<PlatformSystem>().
class PlatformSystem : public WorldSystem {
public:
    explicit PlatformSystem(World&) {}
    void OnEndOfFrame() override;
};

}  // namespace engine
