/*
 * Carries a press from the touch surface to the weapon: Start registers this object as the
 * detector's receiver, and each down, hold or up is then shifted on screen, cast into the world
 * and passed to the tap receiver. The hold timer is shared between the handlers and shrinks the
 * aim wobble while a press lasts. Init has to run before the points are computed, because the
 * receiver supplies both the offset and the wobble settings.
 */
#include "src/weapon/PlayerTapHit.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "src/core/GameSignals.h"
#include "src/ui/UIRoot.h"
#include "src/weapon/IPlayerTapHitReceiver.h"

namespace Weapon {

void PlayerTapHit::InjectDependencies(engine::di::Container& container) { container.Call(this, &PlayerTapHit::Init); }

void PlayerTapHit::Init(Signals::GameSignals& gameSignals, IPlayerTapHitReceiver& playerTapHitReceiver,
                        UI::UIRoot* uiRoot) {
    _gameSignals = &gameSignals;
    _playerTapHitReceiver = &playerTapHitReceiver;
    _uiRoot = uiRoot;
}

void PlayerTapHit::Start() {
    if (!_mainCamera) _mainCamera = engine::Camera::main(world());
    PlayerTapHitDetector* detector = _uiRoot != nullptr
                                         ? _uiRoot->gameObject().GetComponentInChildren<PlayerTapHitDetector>(true)
                                         : world().FindObjectOfType<PlayerTapHitDetector>(true);
    if (detector == nullptr) {
        engine::Debug::LogError("PlayerTapHit: no PlayerTapHitDetector was found under the UI root");
        return;
    }
    // Kept so that OnDestroy can detach and DisableControl can read the last pointer position.
    _playerTapHitDetector = detector;
    detector->receiver = this;
}

void PlayerTapHit::OnDestroy() {
    // Detaches only if the detector still points here, so a receiver registered later keeps its
    // place. With the pointer cleared, the detector raises the fire requests itself.
    if (PlayerTapHitDetector* detector = _playerTapHitDetector.Get())
        if (detector->receiver == this) detector->receiver = nullptr;
}

void PlayerTapHit::SetCamera(engine::Camera* camera) { _mainCamera = camera; }

// Retries the lookup on each call while no camera is held, so one that appears later is picked up;
// the warning is logged once.
engine::Camera* PlayerTapHit::Camera() {
    if (!_mainCamera) _mainCamera = engine::Camera::main(world());
    if (!_mainCamera && !_warnedNoCamera) {
        engine::Debug::LogWarning("PlayerTapHit: the scene has no main camera; presses aim at nothing");
        _warnedNoCamera = true;
    }
    return _mainCamera.Get();
}

bool PlayerTapHit::Ignored() const { return _isDisabled || time().timeScale() == 0 || _playerTapHitReceiver == nullptr; }

// The wobble fades linearly with the hold timer. With a duration of 2, a timer of 0.5 and a
// maximum scale of 20, k is 0.75 and the amplitude 15: x swings between -15 and 15, y between 0
// and 15. A zero duration means no wobble and avoids the division.
glm::vec3 PlayerTapHit::AimError() const {
    const AimAdjustStats stats = _playerTapHitReceiver->aimAdjustStats();
    const float d = stats.aimAdjustDuration;
    const float k = d == 0 ? 0 : 1 - _holdTimer / d;
    const float m = stats.aimAdjustMaxScale;
    const auto t = static_cast<float>(time().time);
    return {m * k * std::cos(10 * t), m * k * (std::sin(5 * t) + 1) * 0.5f, 0};
}

glm::vec3 PlayerTapHit::AdjustedPoint(glm::vec3 point) const {
    return point + _playerTapHitReceiver->raycastOffset() + AimError();
}

glm::vec3 PlayerTapHit::WorldPoint(glm::vec3 screenPoint) {
    engine::Camera* camera = Camera();
    if (camera == nullptr) return glm::vec3(0);
    const engine::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y});
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(world(), ray.origin, ray.direction, hit, kRayLength)) return hit.point;
    return ray.GetPoint(kRayLength);
}

void PlayerTapHit::OnDown(glm::vec3 point) {
    if (Ignored()) return;
    _holdTimer = 0;
    const glm::vec3 adjusted = AdjustedPoint(point);
    // WorldPoint returns the origin when there is no camera, so the receiver is skipped rather
    // than sent there; the bus still gets the screen point.
    if (Camera() != nullptr) _playerTapHitReceiver->OnTapDown(WorldPoint(adjusted));
    _hasDown = true;
    if (_gameSignals != nullptr) _gameSignals->OnFireRequestDown.Invoke(adjusted);
}

void PlayerTapHit::OnHold(glm::vec3 point) {
    if (Ignored()) return;
    if (_playerTapHitReceiver->canFire()) {
        // The cap at the duration keeps the wobble factor from going below zero; time spent unable
        // to fire does not steady the aim.
        const float d = _playerTapHitReceiver->aimAdjustStats().aimAdjustDuration;
        _holdTimer = std::min(_holdTimer + time().deltaTime, d);
    }
    const glm::vec3 adjusted = AdjustedPoint(point);
    if (Camera() != nullptr) _playerTapHitReceiver->OnTapHold(WorldPoint(adjusted));
    if (_gameSignals != nullptr) _gameSignals->OnFireRequestHolding.Invoke(adjusted);
}

void PlayerTapHit::OnUp(glm::vec3 point) {
    if (Ignored()) return;
    // Computed before the timer is reset, so the release keeps the steadiness gained by holding
    // instead of jumping back to full wobble.
    const glm::vec3 adjusted = AdjustedPoint(point);
    _holdTimer = 0;
    if (_hasDown && Camera() != nullptr) _playerTapHitReceiver->OnTapUp(WorldPoint(adjusted));
    _hasDown = false;
    if (_gameSignals != nullptr) _gameSignals->OnFireRequestUp.Invoke(adjusted);
}

void PlayerTapHit::DisableControl() {
    _isDisabled = true;
    glm::vec3 raw(0);
    if (PlayerTapHitDetector* detector = _playerTapHitDetector.Get()) raw = glm::vec3(detector->pointerEventData().position, 0);
    // Calls the receiver directly because OnUp would now be ignored. Clearing the press afterwards
    // keeps a later release from reaching the receiver twice.
    if (_hasDown && _playerTapHitReceiver != nullptr && Camera() != nullptr) _playerTapHitReceiver->OnTapUp(WorldPoint(raw));
    _hasDown = false;
    if (_gameSignals != nullptr) _gameSignals->OnFireRequestUp.Invoke(raw);
}

}  // namespace Weapon
