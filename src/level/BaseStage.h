#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Level {

/// Base of the stages a level root runs one after another. A stage reports its own success and failure
/// through its two events; the root listens to the active stage only.
class BaseStage : public engine::Component {
public:
    PRIMAL_COMPONENT(BaseStage);
    static void Describe(engine::Fields&) {}
    ~BaseStage() override = 0;

    engine::Event<BaseStage*> OnStageSucceedEvent;
    engine::Event<BaseStage*> OnStageFailedEvent;

    bool hasStageActivated = false;
    bool hasStageFailed = false;
    bool hasStageSucceed = false;

    /// Clears the three flags.
    virtual void ResetStage();
    virtual void StageActivated();
    virtual void StageDisabled();
    virtual void OnStageFailed();
    virtual void OnStageSucceed();

    /// OnStageSucceed, then OnStageSucceedEvent(this).
    void InvokeStageSuccess();
    /// OnStageFailed, then OnStageFailedEvent(this).
    void InvokeStageFailed();
};

}  // namespace Level
