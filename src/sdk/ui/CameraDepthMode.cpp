/*
 * Records on the component which depth textures its camera should render, when it is enabled and
 * again at start, and lets ModeFor combine these records for one camera.
 */
#include "src/sdk/ui/CameraDepthMode.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Quillora {

void CameraDepthMode::OnEnable() {
    Apply();
}

void CameraDepthMode::Start() {
    Apply();
}

void CameraDepthMode::Apply() {
    engine::Camera* camera = targetCamera.Get();
    if (camera == nullptr) camera = GetComponent<engine::Camera>();
    if (camera == nullptr) return;
    _applied = camera;
    _appliedMode = depthTextureMode;
}

DepthTextureMode CameraDepthMode::ModeFor(engine::World& world, const engine::Camera& camera) {
    std::uint8_t bits = 0;
    // The flags are OR-ed, so Depth (1) and MotionVectors (4) applied to one camera give 5.
    for (CameraDepthMode* c : world.FindObjectsOfType<CameraDepthMode>(true))
        if (c->_applied.Get() == &camera) bits |= static_cast<std::uint8_t>(c->_appliedMode);
    return static_cast<DepthTextureMode>(bits);
}

}  // namespace Quillora
