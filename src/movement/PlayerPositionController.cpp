/*
 * Moves the player along a spline or straight to a point, and reports motion through the game
 * signals. DoPath and DoMove both end a move in progress, record the new one and finish in
 * StopMove, which clears _isMoving. Update works separately: it compares positions between frames,
 * so it notices motion whatever caused it, and derives footsteps, jump and landing sounds and the
 * started and stopped signals from that.
 */
#include "src/movement/PlayerPositionController.h"

#include <glm/geometric.hpp>

#include "engine/anim/SplineContainer.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/serial/Fields.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSignals.h"

namespace Player {
namespace {
// The character's own colliders stand on the Player layer; the ground test must not find them.
constexpr int kGroundLayers = engine::Physics::DefaultRaycastLayers & ~(1 << engine::Layer::Player);
}  // namespace

void PlayerPositionController::Describe(engine::Fields& f) {
    f.Field("walkAudio", &PlayerPositionController::walkAudio).Range(0, 1000);
    f.Field("jumpAudio", &PlayerPositionController::jumpAudio).Range(0, 1000);
    f.Field("landAudio", &PlayerPositionController::landAudio).Range(0, 1000);
}

// Copies the sound settings only, so a copy starts idle, without the other's path, routine or
// signals.
PlayerPositionController::PlayerPositionController(const PlayerPositionController& other)
    : engine::Component(other),
      engine::di::IInjectable(other),
      walkAudio(other.walkAudio),
      jumpAudio(other.jumpAudio),
      landAudio(other.landAudio) {}

void PlayerPositionController::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &PlayerPositionController::Init);
}

engine::SplineContainer* PlayerPositionController::currentPath() const { return _currentPath.Get(); }

void PlayerPositionController::Init(Signals::GameSignals& gameSignals) { _gameSignals = &gameSignals; }

void PlayerPositionController::DoPath(engine::SplineContainer& spline, const Movement::MovementArgs& args) {
    if (_isMoving) StopMove();
    // The arguments and path are stored before the routine starts, because the routine reads them
    // from these fields.
    _currentMovementArgs = args;
    _isMoving = true;
    _currentPath = &spline;
    _currentDestination = spline.EvaluatePosition(1);
    _movePathRoutine = StartRoutine(MovePathRoutine());
    // An inactive character cannot run the routine: the move ends at once rather than never.
    if (_movePathRoutine.IsNull() && _isMoving) StopMove();
}

engine::Routine PlayerPositionController::MovePathRoutine() {
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    engine::SplineContainer* spline = _currentPath.Get();
    const float speed = _currentMovementArgs.speed;
    if (spline != nullptr) {
        // First leg: a straight walk to the spline's start at the same speed, so the player does
        // not jump there.
        co_await tweens.Move(characterRoot(), spline->EvaluatePosition(0), speed)
            .SetSpeedBased()
            .SetEase(engine::Ease::Linear);
        float distance = 0;
        // Looked up again after the wait, since the spline may have been destroyed meanwhile; the
        // loop below does so each frame for the same reason.
        spline = _currentPath.Get();
        const float length = spline != nullptr ? spline->GetLength() : 0;
        // Without a positive speed the walk would never end; the player is set down at the end instead.
        if (!(speed > 0) && spline != nullptr) {
            engine::Debug::LogWarning("PlayerPositionController: path speed " + std::to_string(speed) +
                                      " is not positive; the player is placed at the path's end");
            characterRoot().SetPosition(spline->EvaluatePosition(1));
            distance = length;
        }
        while (distance < length) {
            spline = _currentPath.Get();
            if (spline == nullptr) break;
            characterRoot().SetPosition(spline->GetPointAtDistance(distance));
            // At speed 5 and a frame of 0.02 s, each pass advances 0.1 units along the curve.
            distance += speed * time().deltaTime;
            co_await engine::NextFrame{};
        }
    }
    _movePathRoutine = {};  // this routine ends here; StopMove must not stop it from inside
    StopMove();
}

void PlayerPositionController::DoMove(const glm::vec3& target, const glm::quat& rotation,
                                      const Movement::MovementArgs& args) {
    if (_isMoving) StopMove();
    _currentMovementArgs = args;
    _currentDestination = target;
    _currentPath.Reset();
    _isMoving = true;
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    engine::Transform& character = characterRoot();
    const float distance = glm::distance(character.position(), target);
    engine::Tween turn;
    if (args.syncRotation) {
        // Move and turn share one duration: 10 units at speed 5 give 2 seconds. A speed of zero or
        // less gives 0 rather than a division by zero.
        const float seconds = args.speed > 0 ? distance / args.speed : 0;
        turn = tweens.Rotate(character, rotation, seconds).SetEase(engine::Ease::Linear);
    } else {
        // Here the same number is read as degrees per second, so the turn's length depends on the
        // angle and not on the distance.
        turn = tweens.Rotate(character, rotation, args.speed).SetSpeedBased().SetEase(engine::Ease::Linear);
    }
    const bool sync = args.syncRotation;
    tweens.Move(character, target, args.speed)
        .SetSpeedBased()
        .SetEase(engine::Ease::Linear)
        .OnComplete([this, turn, sync]() mutable {
            // The synced turn ends with the move, even when the move's last step comes first.
            if (sync) turn.Complete();
            StopMove();
        });
}

void PlayerPositionController::StopMove() {
    // The position and rotation tweens both act on the character, so this one call covers the two.
    world().GetSystem<engine::TweenSystem>().Kill(characterRoot());
    if (!_movePathRoutine.IsNull()) {
        const engine::RoutineHandle running = _movePathRoutine;
        // The field is cleared before the routine is stopped, so a nested StopMove would find
        // nothing left to stop.
        _movePathRoutine = {};
        StopRoutine(running);
    }
    _isMoving = false;
}

bool PlayerPositionController::MeasureGrounded() {
    // Starting 1 unit above the root and reaching 2 units down, the ray finds ground up to 1 unit
    // below the root.
    const glm::vec3 origin = characterRoot().position() + glm::vec3(0, 1, 0);
    return engine::Physics::Raycast(world(), origin, glm::vec3(0, -1, 0), 2.f, kGroundLayers);
}

void PlayerPositionController::Update() {
    const float dt = time().deltaTime;
    // Paused time would make the speed below a division by zero, so no motion is judged and the
    // walk loop is silenced.
    if (dt == 0) {
        StopWalkSound();
        return;
    }
    const glm::vec3 position = characterRoot().position();

    // A new ground state is accepted once it has lasted longer than the hysteresis, so a one-frame
    // loss of ground plays no jump and no landing.
    const bool grounded = MeasureGrounded();
    if (grounded == _lastIsGrounded) {
        _groundedStateTime = 0;
    } else {
        // Counted in real time, so slow motion does not delay the landing sound.
        _groundedStateTime += time().unscaledDeltaTime;
        if (_groundedStateTime > kGroundHysteresis) {
            PlaySound(grounded ? landAudio : jumpAudio);
            StopWalkSound();
            _lastIsGrounded = grounded;
            _groundedStateTime = 0;
        }
    }

    // Zero stands for no earlier position; without this the first frame would measure the distance
    // from the world origin as a huge speed.
    if (_prevPos == glm::vec3(0)) _prevPos = position;
    const float speed = glm::distance(_prevPos, position) / dt;

    // At half speed or slower the footsteps are muted, but the start and stop signals further down
    // still work.
    if (time().timeScale() <= 0.5f) {
        StopWalkSound();
    } else if (speed > kMoveThreshold && _lastIsGrounded) {
        PlayWalkSound();
        _stoppedTimer = 0;
    } else if (speed < kMoveThreshold && _lastIsGrounded) {
        // The loop outlasts a brief halt. Once the timer reaches the delay this branch stays idle
        // until walking resets it.
        if (_stoppedTimer < kFootstepStopDelay) {
            _stoppedTimer += dt;
            if (_stoppedTimer >= kFootstepStopDelay) StopWalkSound();
        }
    }

    if (speed > kMoveThreshold && !_hasSentMoveStartSignal) {
        // The flag pairs the signals: a stop is reported only after a start, and a new start only
        // after that stop.
        _hasSentMoveStartSignal = true;
        _haltTime = 0;
        if (_gameSignals != nullptr) _gameSignals->OnPlayerStartedMoving.Invoke();
    } else if (speed > kMoveThreshold) {
        _haltTime = 0;  // a stop is one stretch below the threshold, not the sum of short halts
    } else if (speed < kMoveThreshold && _hasSentMoveStartSignal) {
        _haltTime += dt;
        if (_haltTime > kStopReportDelay) {
            _hasSentMoveStartSignal = false;
            if (_gameSignals != nullptr) _gameSignals->OnPlayerStoppedMoving.Invoke();
        }
    }
    _prevPos = position;
}

void PlayerPositionController::PlaySound(int type) {
    // Without signals, before Init or after OnDestroy, sounds are silently dropped.
    if (_gameSignals != nullptr)
        _gameSignals->OnPlaySound.Invoke(static_cast<Audio::TypeOfAudio>(type), characterRoot().position());
}

// The walk sound loops in the audio system; it is asked for once per stretch of walking, not per frame.
void PlayerPositionController::PlayWalkSound() {
    if (_walkSoundPlaying) return;
    _walkSoundPlaying = true;
    PlaySound(walkAudio);
}

void PlayerPositionController::StopWalkSound() {
    if (!_walkSoundPlaying) return;
    // The flag is cleared even when there are no signals, so a later walk can ask for the loop
    // again.
    _walkSoundPlaying = false;
    if (_gameSignals != nullptr) _gameSignals->OnStopSound.Invoke(static_cast<Audio::TypeOfAudio>(walkAudio));
}

// A disabled component gets no Update to end the loop, so it is ended here.
void PlayerPositionController::OnDisable() { StopWalkSound(); }

void PlayerPositionController::OnDestroy() { _gameSignals = nullptr; }

}  // namespace Player
