#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}
namespace Signals {
class GameSignals;
}

namespace Level {

class BaseStage;

/// The level scene's root of the stage sequence (on the object "LevelRoot"). It starts the level when
/// the player does; placing the player and running the stages come with the player and stage systems.
class LevelRoot : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(LevelRoot);
    static void Describe(engine::Fields& f);

    LevelRoot() = default;
    /// A copy keeps the authored values; it subscribes for itself once injected.
    LevelRoot(const LevelRoot& other);

    /// The stages in play order; filled with every stage below the root, in tree order, when left empty.
    std::vector<engine::Ref<BaseStage>> stages;
    /// Index of the active stage.
    int currentStageIndex = 0;

    void OnAfterLoad();
    void InjectDependencies(engine::di::Container& container) override;
    void Init(Signals::GameSignals& gameSignals);
    void Start() override;
    void OnDestroy() override;

    /// Handler of StartLevel: raises OnLevelStarted and marks the level started.
    void StartLevel();

    bool hasLevelStarted() const { return _hasLevelStarted; }
    int currentStage() const { return currentStageIndex; }
    int stageCount() const { return static_cast<int>(stages.size()); }
    /// The stage at the index, or null when there is none.
    BaseStage* GetStage(int index) const;

private:
    Signals::GameSignals* _gameSignals = nullptr;
    bool _hasLevelStarted = false;
};

}  // namespace Level
