/*
 * Describes scene events for loading and fires them, code listeners before authored calls.
 */
#include "src/level/SceneEvent.h"

#include "engine/serial/Fields.h"

namespace Level {

void SceneCall::Describe(engine::Fields& f) {
    f.Field("target", &SceneCall::target);
    f.Field("action", &SceneCall::action);
}

// Only calls is described; listeners has to be filled from code at run time.
void SceneEvent::Describe(engine::Fields& f) { f.Field("calls", &SceneEvent::calls); }

void SceneEvent::Invoke() {
    listeners.Invoke();
    for (const SceneCall& call : calls)
        if (ISceneAction* target = call.target.Get()) target->InvokeSceneAction(call.action);
}

}  // namespace Level
