#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Util {

/// Keeps exactly one object for the whole run: the first one created survives scene changes, every
/// later one (the same object in a reloaded scene) destroys itself.
class DontDestroyPls : public engine::Component {
public:
    PRIMAL_COMPONENT(DontDestroyPls);
    static void Describe(engine::Fields&) {}

    void Awake() override;
    /// The surviving object (null before the first one, or once it is gone).
    static engine::GameObject* instance() { return _instance.Get(); }

private:
    static inline engine::Ref<engine::GameObject> _instance;
};

}  // namespace Util
