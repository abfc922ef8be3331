#include "src/level/LevelRoot.h"

#include "engine/core/Debug.h"
#include "engine/di/Container.h"
#include "engine/serial/Fields.h"
#include "engine/serial/LoadAids.h"
#include "src/core/GameSignals.h"
#include "src/level/BaseStage.h"

namespace Level {

void LevelRoot::Describe(engine::Fields& f) {
    f.Field("stages", &LevelRoot::stages);
}

LevelRoot::LevelRoot(const LevelRoot& other)
    : engine::Component(other),
      engine::di::IInjectable(other),
      stages(other.stages),
      currentStageIndex(other.currentStageIndex) {}

void LevelRoot::OnAfterLoad() {
    engine::FillFromChildrenIfEmpty(stages, gameObject());
}

void LevelRoot::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &LevelRoot::Init);
}

void LevelRoot::Init(Signals::GameSignals& gameSignals) {
    if (_gameSignals != nullptr) return;
    _gameSignals = &gameSignals;
    gameSignals.StartLevel.Add(this, &LevelRoot::StartLevel);
}

void LevelRoot::Start() {
    engine::Debug::Log("Level Root Started");
}

void LevelRoot::OnDestroy() {
    if (_gameSignals != nullptr) _gameSignals->StartLevel.Remove(this, &LevelRoot::StartLevel);
    _gameSignals = nullptr;
}

void LevelRoot::StartLevel() {
    if (_gameSignals != nullptr) _gameSignals->OnLevelStarted.Invoke();
    _hasLevelStarted = true;
}

BaseStage* LevelRoot::GetStage(int index) const {
    return index >= 0 && index < stageCount() ? stages[std::size_t(index)].Get() : nullptr;
}

}  // namespace Level
