/*
 * Holds the health and speed coefficients, which are static and so shared by all instances, and
 * lowers or resets them. EaseDifficulty takes its step from the current group and then clamps,
 * using the weapon of the model that Init receives through injection.
 */
#include "src/target/AdaptiveDifficultyManager.h"

#include <algorithm>

#include "engine/di/Container.h"
#include "src/core/ABHelper.h"
#include "src/progression/GameDataModel.h"

namespace Target {

AdaptiveDifficultyManager::Group AdaptiveDifficultyManager::GroupFor(int difficultyGroup) {
    switch (difficultyGroup) {
        case 1:
            return {5, 0.8f, 0.5f, 1.0f};
        case 2:
            return {6, 0.6f, 0.25f, 1.0f};
        default:
            return {1, 99.0f, 0.0f, 0.0f};
    }
}

void AdaptiveDifficultyManager::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &AdaptiveDifficultyManager::Init);
}

void AdaptiveDifficultyManager::Init(Data::GameDataModel& gameDataModel) {
    _gameDataModel = &gameDataModel;
}

void AdaptiveDifficultyManager::EaseDifficulty(int times) {
    const float step = GroupFor(Manager::ABHelper::difficultyGroup).decrease;
    // In group 1 the step is 1.0: with times = 1, 2.5 becomes 1.5, and a second call gives 0.5,
    // which Clamp raises to 1.
    s_healthDifficulty -= step * float(times);
    s_speedDifficulty -= step * float(times);
    Clamp();
}

void AdaptiveDifficultyManager::ResetDifficulty() {
    s_healthDifficulty = 1;
    s_speedDifficulty = 1;
}

void AdaptiveDifficultyManager::Clamp() {
    const int weapon = _gameDataModel != nullptr ? _gameDataModel->currentWeapon() : 0;
    // The double modulo keeps the index in 0..5 even for a negative weapon: -1 gives 5 and 7 gives
    // 1.
    const float cap = WeaponDifficultyCap[std::size_t(((weapon % 6) + 6) % 6)];
    s_healthDifficulty = std::clamp(s_healthDifficulty, 1.0f, cap);
    s_speedDifficulty = std::clamp(s_speedDifficulty, 1.0f, 2.0f);
}

}  // namespace Target
