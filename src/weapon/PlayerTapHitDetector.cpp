/*
 * Remembers the latest pointer event and whether a press is running, and turns them into down,
 * hold and up reports. Pointer callbacks update that state, while Update repeats the hold from it,
 * so a finger that rests still is reported too. Reports go either to the receiver or, when there
 * is none, to the bus, not to both.
 */
#include "src/weapon/PlayerTapHitDetector.h"

#include "engine/core/Time.h"
#include "engine/di/Container.h"
#include "src/core/GameSignals.h"

namespace Weapon {

void PlayerTapHitDetector::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &PlayerTapHitDetector::Init);
}

void PlayerTapHitDetector::Init(Signals::GameSignals& gameSignals) {
    _gameSignals = &gameSignals;
}

bool PlayerTapHitDetector::Paused() const {
    return time().timeScale() == 0;
}

void PlayerTapHitDetector::OnPointerDown(const engine::PointerEventData& data) {
    _isPressing = true;
    _pointerEventData = data;
    // The event's object pointers are only valid during the call.
    _pointerEventData.pointerCurrentRaycast = _pointerEventData.pointerPress = _pointerEventData.pointerDrag =
        nullptr;
    // The pause check covers only the bus path; a receiver is told about touches during a pause as
    // well and decides for itself.
    if (receiver != nullptr) {
        receiver->OnDown(Point(data));
    } else if (_gameSignals != nullptr && !Paused()) {
        _gameSignals->OnFireRequestDown.Invoke(Point(data));
    }
}

void PlayerTapHitDetector::OnPointerUp(const engine::PointerEventData& data) {
    _isPressing = false;
    _pointerEventData = data;
    _pointerEventData.pointerCurrentRaycast = _pointerEventData.pointerPress = _pointerEventData.pointerDrag =
        nullptr;
    if (receiver != nullptr) {
        receiver->OnUp(Point(data));
    } else if (_gameSignals != nullptr && !Paused()) {
        _gameSignals->OnFireRequestUp.Invoke(Point(data));
    }
}

// Only stores the position. The next Update reports it if a press is running, so several moves
// within a frame give one hold at the last point.
void PlayerTapHitDetector::OnPointerMove(const engine::PointerEventData& data) {
    _pointerEventData = data;
    _pointerEventData.pointerCurrentRaycast = _pointerEventData.pointerPress = _pointerEventData.pointerDrag =
        nullptr;
}

void PlayerTapHitDetector::Update() {
    if (!_isPressing) return;
    if (receiver != nullptr) {
        receiver->OnHold(Point(_pointerEventData));
    } else if (_gameSignals != nullptr && !Paused()) {
        _gameSignals->OnFireRequestHolding.Invoke(Point(_pointerEventData));
    }
}

// The UI system ends a press it routed here when the surface goes away; a disabled surface must not
// keep holding.
void PlayerTapHitDetector::OnDisable() {
    _isPressing = false;
}

}  // namespace Weapon
