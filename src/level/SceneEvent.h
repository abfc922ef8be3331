#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Level {

/// A scene component that scene events may call by action name ("Open", "Close").
class ISceneAction {
public:
    virtual ~ISceneAction() = default;
    /// Runs the named action; an unknown name is reported and ignored.
    virtual void InvokeSceneAction(std::string_view action) = 0;
};

/// One authored listener: the component and the action to call on it.
struct SceneCall {
    PRIMAL_TYPE_NAME(SceneCall);
    engine::Ref<ISceneAction> target;
    std::string action;
    static void Describe(engine::Fields& f);
};

/// An event whose listeners are set in the scene (calls) and in code (listeners).
struct SceneEvent {
    PRIMAL_TYPE_NAME(SceneEvent);
    std::vector<SceneCall> calls;
    engine::Event<> listeners;

    /// Code listeners first, then the authored calls whose target still exists, in order.
    void Invoke();
    static void Describe(engine::Fields& f);
};

}  // namespace Level
