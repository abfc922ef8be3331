#pragma once
#include "engine/core/Event.h"

namespace UI {
enum class PanelKey : int;
}

namespace Signals {

/// Panel visibility news of one level scene.
class UISignals {
public:
    engine::Event<UI::PanelKey> OnPanelOpened;
    engine::Event<UI::PanelKey> OnPanelClosed;

    /// Calls `v(name, slot, argumentNames...)` for every slot, in declaration order.
    template <class Visitor>
    void ForEachSlot(Visitor&& v) {
        v("OnPanelOpened", OnPanelOpened, "key");
        v("OnPanelClosed", OnPanelClosed, "key");
    }
};

}  // namespace Signals
