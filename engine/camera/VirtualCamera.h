#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

class Transform;

/// A proposed camera: where to stand, where to look and with which lens. It draws nothing; the
/// CameraBrain on a real Camera takes the enabled virtual camera with the highest priority (the one
/// enabled last wins a tie) and blends between them.
///
/// Without a follow target it aims for this object's own position; without a look-at target, for its
/// own rotation (damped likewise). With targets it moves this object to its damped pose.
class VirtualCamera : public Component {
public:
    PRIMAL_COMPONENT(VirtualCamera);
    static void Describe(engine::Fields& f);

    int priority = 10;
    /// The camera keeps `followOffset` from this target.
    Ref<Transform> follow;
    /// The camera turns towards this target (plus `lookAtOffset`).
    Ref<Transform> lookAt;
    /// Offset from the follow target, in the target's rotation frame (or the world's, see below).
    glm::vec3 followOffset{0, 0, 0};
    bool followOffsetInWorldSpace = false;
    /// World-space offset added to the look-at target's position.
    glm::vec3 lookAtOffset{0, 0, 0};
    /// Seconds to close about 95% of a gap to the ideal position (0: no lag).
    float positionDamping = 0;
    /// Seconds to close about 95% of a gap to the ideal rotation (0: no lag).
    float rotationDamping = 0;
    LensSettings lens;
    /// When set, `blendIn` replaces the brain's default blend when this camera becomes live.
    bool customBlendIn = false;
    CameraBlend blendIn;

    /// The pose this camera proposed at its last update.
    const CameraState& state() const { return _state; }
    /// Order of the latest enable (larger is later); breaks priority ties.
    std::uint64_t activationOrder() const { return _activationOrder; }
    /// Makes this camera the latest enabled one, so it wins ties of equal priority.
    void Prioritize();

    /// Moves the state towards the ideal pose by `deltaTime` seconds of damping; `reset` jumps there.
    /// Updating twice in one frame does nothing the second time. Called by the brain.
    void UpdateState(float deltaTime, bool reset);
    /// The undamped pose it aims for right now.
    CameraState IdealState() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    CameraState _state;
    bool _hasState = false;
    std::uint64_t _activationOrder = 0;
    long _updatedFrame = -1;
};

}  // namespace engine
