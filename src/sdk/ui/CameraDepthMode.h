#pragma once
#include <cstdint>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class World;
}

namespace Quillora {

/// Which extra textures a camera renders for effects (bit flags).
enum class DepthTextureMode : std::uint8_t { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

/// Asks a camera to render the depth textures in `depthTextureMode`. engine::Camera has no such setting,
/// so the request is kept here: the renderer reads it with ModeFor(world, camera). Applied when the
/// component is enabled and when it first runs; like a camera setting it stays after the component is
/// disabled.
class CameraDepthMode : public engine::Component {
public:
    /// The camera to set; the camera on this object when unset.
    engine::Ref<engine::Camera> targetCamera;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    void OnEnable() override;
    void Start() override;

    /// The camera the mode was last applied to (null before).
    engine::Camera* appliedCamera() const { return _applied.Get(); }
    DepthTextureMode appliedMode() const { return _appliedMode; }

    /// Every mode applied to `camera` by the components of the loaded scenes, combined.
    static DepthTextureMode ModeFor(engine::World& world, const engine::Camera& camera);

private:
    void Apply();

    engine::Ref<engine::Camera> _applied;
    DepthTextureMode _appliedMode = DepthTextureMode::None;
};

}  // namespace Quillora
