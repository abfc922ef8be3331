#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"
#include "src/movement/MovementArgs.h"

namespace engine {
class Fields;
class SplineContainer;
class Transform;
}  // namespace engine
namespace Signals {
class GameSignals;
}

namespace Player {

/// Carries the player's character through the scripted moves of the stages, one at a time, and watches
/// the measured speed and ground contact: it raises OnPlayerStartedMoving / OnPlayerStoppedMoving and
/// asks for footstep, jump and landing sounds on the game bus.
class PlayerPositionController : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(PlayerPositionController);
    static void Describe(engine::Fields& f);

    PlayerPositionController() = default;
    /// A copy keeps the authored values, not the move in progress.
    PlayerPositionController(const PlayerPositionController& other);

    /// Sound types (the audio system's TypeOfAudio values) asked for on the bus.
    int walkAudio = 0;
    int jumpAudio = 0;
    int landAudio = 0;

    /// Speed (units per second) above which the player counts as moving.
    static constexpr float kMoveThreshold = 0.1f;
    /// Seconds below the threshold before a stop is reported.
    static constexpr float kStopReportDelay = 0.25f;
    /// Seconds a new ground state must last before it is accepted (jump and landing sounds).
    static constexpr float kGroundHysteresis = 0.2f;
    /// Seconds standing still on the ground before the footsteps stop.
    static constexpr float kFootstepStopDelay = 0.2f;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Signals::GameSignals& gameSignals);

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Walks the spline: straight to its start at args.speed, then along it by distance to its end.
    void DoPath(engine::SplineContainer& spline, const Movement::MovementArgs& args);
    /// Moves straight to `target` at args.speed and turns to `rotation` (with the move, or at args.speed
    /// degrees per second).
    void DoMove(const glm::vec3& target, const glm::quat& rotation, const Movement::MovementArgs& args);
    /// Ends the move in progress where the character stands.
    void StopMove();

    bool isMoving() const { return _isMoving; }
    /// The transform that moves (the character body's).
    engine::Transform& characterRoot() { return transform(); }
    engine::SplineContainer* currentPath() const;
    glm::vec3 currentDestination() const { return _currentDestination; }
    const Movement::MovementArgs& currentMovementArgs() const { return _currentMovementArgs; }
    /// The accepted ground state (after the hysteresis).
    bool isGrounded() const { return _lastIsGrounded; }
    bool isWalkSoundPlaying() const { return _walkSoundPlaying; }

private:
    engine::Routine MovePathRoutine();
    bool MeasureGrounded();
    void PlayWalkSound();
    void StopWalkSound();
    void PlaySound(int type);

    Signals::GameSignals* _gameSignals = nullptr;
    engine::Ref<engine::SplineContainer> _currentPath;
    glm::vec3 _currentDestination{0};
    bool _isMoving = false;
    engine::RoutineHandle _movePathRoutine;
    Movement::MovementArgs _currentMovementArgs;
    glm::vec3 _prevPos{0};
    float _haltTime = 0;
    bool _hasSentMoveStartSignal = false;
    bool _lastIsGrounded = true;
    /// Real seconds the measured ground state has differed from the accepted one.
    float _groundedStateTime = 0;
    float _stoppedTimer = 0;
    /// The bus was asked for the walk sound and not yet told to stop it.
    bool _walkSoundPlaying = false;
};

}  // namespace Player
