#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/di/Injectable.h"
#include "src/level/BaseStage.h"
#include "src/level/SceneEvent.h"

namespace Movement {
class BasePlayerMovementController;
}
namespace Player {
class PlayerPositionController;
class PlayerCameraController;
class PlayerHealthController;
}  // namespace Player
namespace Weapon {
class PlayerGunController;
}
namespace Manager {
class CurrencyManager;
}
namespace Target {
class AdaptiveDifficultyManager;
class BaseEntity;
}  // namespace Target
namespace Signals {
class GameSignals;
}

namespace Level {

class EnemyMover;

/// The combat stage: the player is carried in by its starting moves, then its targets walk towards the
/// player; when every target is dead the drops are collected and the stage succeeds. The player's death
/// fails it.
class BasicStageRoot : public BaseStage, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(BasicStageRoot);
    static void Describe(engine::Fields& f);

    BasicStageRoot() = default;
    /// A copy keeps the authored values; it subscribes for itself once injected.
    BasicStageRoot(const BasicStageRoot& other);

    SceneEvent OnStartingMovementSequenceComplete;
    SceneEvent OnStageActive;
    SceneEvent OnStageDisable;

    /// The moves that bring the player in, in order; every move below the stage when left empty.
    std::vector<engine::Ref<Movement::BasePlayerMovementController>> startingMovementSequence;
    /// The stage's targets; the first mover below the stage when left empty.
    engine::Ref<EnemyMover> enemyMover;
    bool disableAdaptiveDifficulty = false;
    bool doNotCountThisStageAsAdaptiveDifficultyResult = false;

    /// Look limit (degrees) given to the gun once the player stands in the stage.
    static constexpr float kMaxLookAngle = 55;
    /// Game seconds between arriving and sending the targets.
    static constexpr float kSendDelay = 0.5f;
    /// Real seconds between the last kill and the collection of the drops.
    static constexpr float kCollectDelay = 1.8f;

    void OnAfterLoad();
    void InjectDependencies(engine::di::Container& container) override;
    void Init(Player::PlayerPositionController& positionController, Manager::CurrencyManager& currencyManager,
              Player::PlayerCameraController& playerCameraController,
              Player::PlayerHealthController& playerHealthController,
              Weapon::PlayerGunController& playerGunController, Signals::GameSignals& gameSignals,
              Target::AdaptiveDifficultyManager* adaptiveDifficultyManager);
    void Start() override;
    void OnDestroy() override;

    void StageActivated() override;
    void StageDisabled() override;

    /// The fail panel's recovery was watched: a success held back by the player's death may go on.
    void ResumeAfterRecovery() { _heldByPlayerDeath = false; }

    bool onStartingMoveSeqCompleted() const { return _onStartingMoveSeqCompleted; }
    /// The targets that still exist.
    std::vector<Target::BaseEntity*> entities() const;

private:
    engine::Routine StartingMovementRoutine();
    engine::Routine AllDeadRoutine();
    void OnAllEnemiesDead();
    void OnPlayerDead();
    void StartAllDeadRoutine();
    void SetEnemiesRagdoll(bool active);
    void ApplyDifficulty();

    Player::PlayerPositionController* _playerPositionController = nullptr;
    Weapon::PlayerGunController* _playerGunController = nullptr;
    Manager::CurrencyManager* _currencyManager = nullptr;
    Player::PlayerCameraController* _playerCameraController = nullptr;
    Signals::GameSignals* _gameSignals = nullptr;
    engine::Ref<Player::PlayerHealthController> _playerHealthController;
    Target::AdaptiveDifficultyManager* _adaptiveDifficultyManager = nullptr;
    bool _onStartingMoveSeqCompleted = false;
    /// The all-dead routine runs once per stage, however many paths ask for it.
    bool _allDeadStarted = false;
    /// The player died while this stage was active and no recovery came yet.
    bool _heldByPlayerDeath = false;
};

}  // namespace Level
