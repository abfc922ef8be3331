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
};

}  // namespace Signals
