/*
 * Works out where the camera should stand from its follow and look targets, then moves a stored
 * state towards that with damping. Brains call UpdateState and read the state for their output;
 * the rig system picks among enabled cameras by priority and activation order. The result is also
 * written to the object's own transform, but only for the parts a target drives.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraRigSystem.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// The gap after `damping` seconds is e^-3 (about 5%), whatever the frame rate.
float DampingFactor(float deltaTime, float damping) {
    if (damping <= 0) return 1;
    if (deltaTime <= 0) return 0;
    // Exponential steps multiply up: with a damping of 1, ten steps of 0.1 s each leave e^-0.3 of
    // the gap, together e^-3, the same as one step of 1 s.
    return 1 - std::exp(-3 * deltaTime / damping);
}

glm::quat LookRotation(const glm::vec3& direction, const glm::quat& fallback) {
    // Normalising a direction of almost no length would give garbage, so the fallback rotation is
    // kept.
    if (glm::dot(direction, direction) < 1e-12f) return fallback;
    const glm::vec3 dir = glm::normalize(direction);
    glm::vec3 up{0, 1, 0};
    // Looking nearly straight up or down leaves no usable sideways axis with a Y up vector, so Z
    // takes its place.
    if (std::abs(glm::dot(dir, up)) > 0.9999f) up = {0, 0, 1};
    return glm::quatLookAtLH(dir, up);
}

}  // namespace

void VirtualCamera::OnEnable() {
    auto& rig = world().GetSystem<CameraRigSystem>();
    _activationOrder = rig.NextActivationOrder();
    _hasState = false;
    rig.Register(*this);
}

void VirtualCamera::OnDisable() {
    if (auto* rig = world().FindSystem<CameraRigSystem>()) rig->Unregister(*this);
}

void VirtualCamera::Prioritize() {
    // A newer number wins only among cameras of equal priority, and enabling the camera again
    // replaces it.
    if (auto* rig = world().FindSystem<CameraRigSystem>()) _activationOrder = rig->NextActivationOrder();
}

CameraState VirtualCamera::IdealState() const {
    CameraState ideal;
    ideal.lens = lens;
    ideal.position = transform().position();
    if (Transform* target = follow.Get()) {
        ideal.position = target->position() +
                         (followOffsetInWorldSpace ? followOffset : target->rotation() * followOffset);
    }
    ideal.rotation = transform().rotation();
    if (Transform* target = lookAt.Get()) {
        // Aims from the ideal position, not the damped one, so while the position lags the view
        // can be slightly off the target.
        ideal.rotation = LookRotation(target->position() + lookAtOffset - ideal.position,
                                      _hasState ? _state.rotation : ideal.rotation);
    }
    return ideal;
}

void VirtualCamera::UpdateState(float deltaTime, bool reset) {
    const long frame = time().frameCount;
    // More than one caller may update the camera in a frame, and a second pass would damp twice. A
    // reset goes through regardless.
    if (!reset && _hasState && frame == _updatedFrame) return;
    _updatedFrame = frame;
    const CameraState ideal = IdealState();
    if (reset || !_hasState) {
        _state = ideal;
        _hasState = true;
    } else {
        _state.lens = ideal.lens;
        _state.position += (ideal.position - _state.position) * DampingFactor(deltaTime, positionDamping);
        _state.rotation =
            glm::normalize(glm::slerp(_state.rotation, ideal.rotation, DampingFactor(deltaTime, rotationDamping)));
    }
    // The object shows where the camera stands, so gameplay can read it like any other transform.
    const bool moves = follow.Get() != nullptr, turns = lookAt.Get() != nullptr;
    // IdealState reads an untargeted position or rotation from this transform. Writing the damped
    // value back there would overwrite the very goal it is moving towards.
    if (moves && turns) {
        transform().SetPositionAndRotation(_state.position, _state.rotation);
    } else if (moves) {
        transform().SetPosition(_state.position);
    } else if (turns) {
        transform().SetRotation(_state.rotation);
    }
}

}  // namespace engine
