#pragma once
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "src/level/BaseStage.h"

namespace Manager {
class BalloonMechanic;
}
namespace Data {
class GameDataModel;
}

namespace Level {

/// The balloon bonus level's only stage: runs the balloon round with the current weapon and succeeds
/// when it is over. It never fails.
class BalloonStageRoot : public BaseStage, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(BalloonStageRoot);
    static void Describe(engine::Fields& f);

    BalloonStageRoot() = default;
    BalloonStageRoot(const BalloonStageRoot& other)
        : BaseStage(other), engine::di::IInjectable(other), _balloonMechanic(other._balloonMechanic) {}

    int destroyedBalloonCount = 0;
    int maxBalloonCount() const;

    void OnAfterLoad();
    void InjectDependencies(engine::di::Container& container) override;
    void Init(Data::GameDataModel& gameDataModel);
    void StageActivated() override;
    void OnDestroy() override;

    /// The round; the first one below the stage when left empty.
    engine::Ref<Manager::BalloonMechanic> _balloonMechanic;

private:
    void OnMechanicComplete();
    Data::GameDataModel* _gameDataModel = nullptr;
    bool _subscribed = false;
};

}  // namespace Level
