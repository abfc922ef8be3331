/*
 * Keeps a stage's three state flags and reports its outcome. The virtual hook sets the flag before
 * the event is raised, so listeners already see it.
 */
#include "src/level/BaseStage.h"

namespace Level {

BaseStage::~BaseStage() = default;

void BaseStage::ResetStage() { hasStageActivated = hasStageFailed = hasStageSucceed = false; }
void BaseStage::StageActivated() { hasStageActivated = true; }
// The outcome flags stay as they are here; ResetStage clears them.
void BaseStage::StageDisabled() { hasStageActivated = false; }
void BaseStage::OnStageFailed() { hasStageFailed = true; }
void BaseStage::OnStageSucceed() { hasStageSucceed = true; }

void BaseStage::InvokeStageSuccess() {
    OnStageSucceed();
    OnStageSucceedEvent.Invoke(this);
}

void BaseStage::InvokeStageFailed() {
    OnStageFailed();
    OnStageFailedEvent.Invoke(this);
}

}  // namespace Level
