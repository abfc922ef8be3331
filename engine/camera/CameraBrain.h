#pragma once
#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

class VirtualCamera;

/// Drives the real camera on its object from the virtual cameras: every frame after LateUpdate it
/// takes the enabled virtual camera with the highest priority (the latest enabled wins a tie), blends
/// from the previous one when that changes, adds the ImpulseListener's shake on the same object and
/// writes the pose (and the lens to a Camera on the object). With no virtual camera enabled it leaves
/// the pose alone, apart from the shake.
class CameraBrain : public Component {
public:
    PRIMAL_COMPONENT(CameraBrain);
    static void Describe(engine::Fields& f);

    /// The blend used when the incoming camera has no blend of its own.
    CameraBlend defaultBlend;
    /// Blends and damping run on real time, so they go on while the game is slowed or paused.
    bool ignoreTimeScale = false;

    /// The live virtual camera (the incoming one during a blend), or null.
    VirtualCamera* activeVirtualCamera() const { return _active.Get(); }
    bool isBlending() const { return _blending; }
    /// Weight of the incoming camera in the running blend; 1 when not blending.
    float blendWeight() const;
    /// Whether the camera takes part in the output (live, or the outgoing side of a blend).
    bool IsLive(const VirtualCamera& camera) const;
    /// The blended pose before the shake.
    const CameraState& outputState() const { return _output; }

    /// Raised when a new virtual camera becomes live: (incoming, outgoing or null).
    Event<VirtualCamera*, VirtualCamera*> cameraActivated;

    /// One step of `deltaTime` seconds; the camera rig calls it after LateUpdate.
    void ManualUpdate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Switch(VirtualCamera* incoming, VirtualCamera* outgoing, float deltaTime);
    void Write(const CameraState& base, bool fromRig);

    Ref<VirtualCamera> _active;
    /// The outgoing camera while it is still enabled; otherwise `_fromState` is frozen.
    Ref<VirtualCamera> _from;
    CameraState _fromState;
    CameraBlend _blend;
    float _blendElapsed = 0;
    bool _blending = false;
    CameraState _output;
    /// A virtual camera was live last frame (a camera that becomes live after none cuts in).
    bool _wasLive = false;
    // The pose written last frame, and the unshaken pose it came from: lets the shake be taken off
    // again when no virtual camera drives the pose.
    glm::vec3 _writtenPosition{0};
    glm::quat _writtenRotation{1, 0, 0, 0};
    glm::vec3 _basePosition{0};
    glm::quat _baseRotation{1, 0, 0, 0};
    bool _wrote = false;
};

}  // namespace engine
