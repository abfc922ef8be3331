#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class CameraBrain;
class VirtualCamera;

/// Keeps the enabled virtual cameras and brains of a world and steps every brain after LateUpdate,
/// once the objects the cameras follow have moved for the frame.
class CameraRigSystem final : public WorldSystem {
public:
    explicit CameraRigSystem(World& world) : _world(world) {}

    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);
    void Register(CameraBrain& brain);
    void Unregister(CameraBrain& brain);

    /// The enabled virtual camera with the highest priority; among equals the one enabled last.
    VirtualCamera* Best() const;
    /// Enabled virtual cameras in no particular order.
    const std::vector<VirtualCamera*>& virtualCameras() const { return _cameras; }
    std::uint64_t NextActivationOrder() { return ++_activationCounter; }

    void OnAfterLateUpdate() override;

private:
    World& _world;
    std::vector<VirtualCamera*> _cameras;
    std::vector<CameraBrain*> _brains;
    std::uint64_t _activationCounter = 0;
    int _steppingBrains = 0;
};

}  // namespace engine
