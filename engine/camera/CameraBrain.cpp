/*
 * Each step asks the rig system for the best virtual camera, updates it, mixes it with the
 * outgoing side while a blend runs, and puts the result on the transform. ManualUpdate is the
 * whole path: Switch picks between a cut and a blend when the choice changes, and Write adds the
 * shake last. The result without shake stays in _output, which is also where an interrupted blend
 * restarts from.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRigSystem.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"

namespace engine {

void CameraBrain::OnEnable() {
    // Coming back after a pause in driving: the next live camera cuts in rather than blending from a stale pose.
    _wasLive = _blending = _wrote = false;
    _active.Reset();
    _from.Reset();
    world().GetSystem<CameraRigSystem>().Register(*this);
}

void CameraBrain::OnDisable() {
    if (auto* rig = world().FindSystem<CameraRigSystem>()) rig->Unregister(*this);
}

float CameraBrain::blendWeight() const { return _blending ? _blend.Weight(_blendElapsed) : 1.f; }

bool CameraBrain::IsLive(const VirtualCamera& camera) const {
    return &camera == _active.Get() || (_blending && &camera == _from.Get());
}

// Runs before ManualUpdate refreshes _output and _wasLive, so both still describe the previous
// step here.
void CameraBrain::Switch(VirtualCamera* incoming, VirtualCamera* outgoing, float deltaTime) {
    _active = incoming;
    if (incoming == nullptr) {
        _blending = false;
        _from.Reset();
        return;
    }
    // The reset puts the incoming camera straight at its ideal pose, so it does not damp in from
    // wherever it stood when last updated.
    incoming->UpdateState(deltaTime, true);
    const CameraBlend blend = incoming->customBlendIn ? incoming->blendIn : defaultBlend;
    if (!_wasLive || blend.IsCut()) {
        _blending = false;
        _from.Reset();
        return;
    }
    // Blend from what is on screen. A settled camera that is still enabled keeps moving during the
    // blend; an interrupted blend, or a camera that was switched off or destroyed, freezes where it was.
    if (_blending || outgoing == nullptr || !outgoing->isActiveAndEnabled()) {
        _from.Reset();
        _fromState = _output;
    } else {
        _from = outgoing;
        _fromState = outgoing->state();
    }
    _blend = blend;
    // The switching step adds no time, so the first blended frame has weight 0 and still shows the
    // outgoing pose.
    _blendElapsed = 0;
    _blending = true;
}

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCamera* best = world().GetSystem<CameraRigSystem>().Best();
    VirtualCamera* current = _active.Get();
    const bool switched = best != current;
    if (switched) {
        Switch(best, current, deltaTime);
    } else if (best != nullptr) {
        best->UpdateState(deltaTime, false);
        if (_blending) _blendElapsed += deltaTime;
    }
    if (_blending) {
        VirtualCamera* from = _from.Get();
        if (from != nullptr && from->isActiveAndEnabled()) {
            from->UpdateState(deltaTime, false);
            _fromState = from->state();
        } else {
            // With the reference gone, _fromState keeps its last copy and the blend runs on from
            // that frozen pose, even if the camera is enabled again.
            _from.Reset();
        }
        // Checked before the output is built, so the finishing step already shows the incoming
        // camera alone.
        if (_blendElapsed >= _blend.time) {
            _blending = false;
            _from.Reset();
        }
    }

    if (best != nullptr) {
        _output = _blending ? CameraState::Lerp(_fromState, best->state(), _blend.Weight(_blendElapsed))
                            : best->state();
        Write(_output, true);
    } else {
        // Nobody drives the pose: shake around it, and keep any move made by someone else meanwhile.
        CameraState own;
        own.position = transform().position();
        own.rotation = transform().rotation();
        // An exact match means the transform still holds what Write left there, shake included.
        // With a base x of 5 and a shake of 0.2 the transform reads 5.2, and the next shake must
        // start from 5 again or the offsets would add up.
        if (_wrote && own.position == _writtenPosition && own.rotation == _writtenRotation) {
            own.position = _basePosition;
            own.rotation = _baseRotation;
        }
        if (const Camera* camera = GetComponent<Camera>()) {
            own.lens = {camera->fieldOfView, camera->nearClipPlane, camera->farClipPlane};
        }
        _output = own;
        Write(own, false);
    }
    _wasLive = best != nullptr;
    // Raised last, so handlers read the pose, output and blend state of this step.
    if (switched && best != nullptr) cameraActivated.Invoke(best, current);
}

void CameraBrain::Write(const CameraState& base, bool fromRig) {
    glm::vec3 position = base.position;
    glm::quat rotation = base.rotation;
    if (ImpulseListener* listener = GetComponent<ImpulseListener>(); listener != nullptr && listener->enabled())
        listener->Apply(position, rotation);
    Transform& t = transform();
    if (fromRig || position != t.position() || rotation != t.rotation()) t.SetPositionAndRotation(position, rotation);
    if (fromRig) {
        if (Camera* camera = GetComponent<Camera>()) {
            camera->fieldOfView = base.lens.fieldOfView;
            camera->nearClipPlane = base.lens.nearClipPlane;
            camera->farClipPlane = base.lens.farClipPlane;
        }
    }
    _basePosition = base.position;
    _baseRotation = base.rotation;
    // Read back from the transform rather than taken from the locals, because the next step
    // compares them for exact equality with what the transform returns.
    _writtenPosition = t.position();
    _writtenRotation = t.rotation();
    _wrote = true;
}

}  // namespace engine
