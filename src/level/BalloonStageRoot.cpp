/*
 * Runs the balloon round as a stage. Activation subscribes to the mechanic's completion event and
 * starts the round; completion copies the destroyed count and reports success. Injection has to
 * come before activation for the round to get the current weapon, since without the data model it
 * starts with 0.
 */
#include "src/level/BalloonStageRoot.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "engine/serial/Fields.h"
#include "src/balloon/BalloonMechanic.h"
#include "src/progression/GameDataModel.h"

namespace Level {

void BalloonStageRoot::Describe(engine::Fields& f) { f.Field("balloonMechanic", &BalloonStageRoot::_balloonMechanic); }

void BalloonStageRoot::OnAfterLoad() {
    if (!_balloonMechanic) _balloonMechanic = gameObject().GetComponentInChildren<Manager::BalloonMechanic>(true);
}

void BalloonStageRoot::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &BalloonStageRoot::Init);
}

void BalloonStageRoot::Init(Data::GameDataModel& gameDataModel) { _gameDataModel = &gameDataModel; }

int BalloonStageRoot::maxBalloonCount() const {
    const Manager::BalloonMechanic* mechanic = _balloonMechanic.Get();
    return mechanic != nullptr ? mechanic->maxBalloonCount() : 0;
}

void BalloonStageRoot::StageActivated() {
    BaseStage::StageActivated();
    Manager::BalloonMechanic* mechanic = _balloonMechanic.Get();
    if (mechanic == nullptr) {
        engine::Debug::LogError("BalloonStageRoot '" + gameObject().name + "': no balloon mechanic; the stage ends at once");
        InvokeStageSuccess();
        return;
    }
    // The flag keeps repeated activations to one subscription. Subscribing comes before
    // StartMechanic so that a round finishing at once is still heard.
    if (!_subscribed) {
        mechanic->OnMechanicComplete.Add(this, &BalloonStageRoot::OnMechanicComplete);
        _subscribed = true;
    }
    mechanic->StartMechanic(_gameDataModel != nullptr ? _gameDataModel->currentWeapon() : 0);
}

void BalloonStageRoot::OnMechanicComplete() {
    // The count is copied before success is reported, so listeners to the success event read the
    // final number.
    if (const Manager::BalloonMechanic* mechanic = _balloonMechanic.Get())
        destroyedBalloonCount = mechanic->destroyedBalloonCount();
    InvokeStageSuccess();
}

void BalloonStageRoot::OnDestroy() {
    // The flag limits removal to a handler that was added; a mechanic that is already gone reads
    // null and is skipped.
    if (Manager::BalloonMechanic* mechanic = _balloonMechanic.Get(); mechanic != nullptr && _subscribed)
        mechanic->OnMechanicComplete.Remove(this, &BalloonStageRoot::OnMechanicComplete);
    _subscribed = false;
}

}  // namespace Level
