#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}
namespace Data {
class GameDataModel;
}

namespace Target {

/// Scales the enemies of each combat stage by a health and a speed coefficient that follow the player's
/// recent results; rewarded helps ease them, buying power resets them. The coefficients live for the
/// whole run (not saved). With difficulty group 0 (the build's) they never leave 1.
class AdaptiveDifficultyManager : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(AdaptiveDifficultyManager);
    static void Describe(engine::Fields&) {}

    /// Upper bound of the health coefficient per weapon index (taken modulo 6).
    static constexpr std::array<float, 6> WeaponDifficultyCap{3.0f, 3.5f, 5.0f, 3.0f, 3.5f, 2.0f};

    AdaptiveDifficultyManager() = default;
    AdaptiveDifficultyManager(const AdaptiveDifficultyManager& other)
        : engine::Component(other), engine::di::IInjectable(other) {}

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Data::GameDataModel& gameDataModel);

    float GetDifficultyHealthCoef() const { return s_healthDifficulty; }
    float GetDifficultySpeedCoef() const { return s_speedDifficulty; }
    static float CurrentHealthDifficulty() { return s_healthDifficulty; }

    /// Lowers both coefficients by the group's step `times` over (a rewarded help), within their bounds.
    void EaseDifficulty(int times);
    /// Both coefficients back to 1 (a rewarded upgrade or an evolution).
    void ResetDifficulty();

    /// The group's numbers (any group other than 1 and 2 acts as group 0).
    struct Group {
        int stagesToConsider;
        float successThreshold;
        float increase;
        float decrease;
    };
    static Group GroupFor(int difficultyGroup);

private:
    void Clamp();

    static inline float s_healthDifficulty = 1;
    static inline float s_speedDifficulty = 1;
    Data::GameDataModel* _gameDataModel = nullptr;
};

}  // namespace Target
