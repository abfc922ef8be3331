/*
 * Holds plain pointers to the registered cameras and brains, which enter and leave the lists
 * through their OnEnable and OnDisable. After LateUpdate it steps the brains in list order, and
 * each one calls Best to find its camera. The brain list may change during that walk, so removals
 * leave a null behind until the walk ends.
 */
#include "engine/camera/CameraRigSystem.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"

namespace engine {

void CameraRigSystem::Register(VirtualCamera& camera) {
    if (std::find(_cameras.begin(), _cameras.end(), &camera) == _cameras.end()) _cameras.push_back(&camera);
}

void CameraRigSystem::Unregister(VirtualCamera& camera) {
    auto it = std::find(_cameras.begin(), _cameras.end(), &camera);
    if (it == _cameras.end()) return;
    *it = _cameras.back();
    // Filling the gap with the last entry changes the order, which is harmless because Best
    // compares priority and activation order, not position.
    _cameras.pop_back();
}

void CameraRigSystem::Register(CameraBrain& brain) {
    if (std::find(_brains.begin(), _brains.end(), &brain) == _brains.end()) _brains.push_back(&brain);
}

void CameraRigSystem::Unregister(CameraBrain& brain) {
    auto it = std::find(_brains.begin(), _brains.end(), &brain);
    if (it == _brains.end()) return;
    if (_steppingBrains > 0) {
        *it = nullptr;  // compacted after the walk
    } else {
        _brains.erase(it);
    }
}

VirtualCamera* CameraRigSystem::Best() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : _cameras) {
        if (best == nullptr || c->priority > best->priority ||
            (c->priority == best->priority && c->activationOrder() > best->activationOrder()))
            best = c;
    }
    return best;
}

void CameraRigSystem::OnAfterLateUpdate() {
    // A brain registered during the walk lands beyond this count and gets its first step next
    // frame. Indexing keeps working if that push_back reallocates the list.
    const std::size_t count = _brains.size();
    ++_steppingBrains;
    for (std::size_t i = 0; i < count; ++i) {
        CameraBrain* brain = _brains[i];
        if (brain == nullptr) continue;
        const Time& t = _world.time;
        brain->ManualUpdate(brain->ignoreTimeScale ? t.unscaledDeltaTime : t.deltaTime);
    }
    --_steppingBrains;
    std::erase(_brains, nullptr);
}

}  // namespace engine
