/*
 * Registers the five panel component classes and connects panel keys to the bus trace.
 */
#include "src/ui/GameUiTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/core/BusTrace.h"
#include "src/ui/BasePanel.h"
#include "src/ui/PlainPanel.h"
#include "src/ui/UIAnimation.h"
#include "src/ui/UIManager.h"
#include "src/ui/UIRoot.h"

namespace UI {

void RegisterGameUiTypes(engine::TypeRegistry& r) {
    r.Add<BasePanel>();
    r.Add<PlainPanel>();
    r.Add<UIManager>();
    r.Add<UIRoot>();
    r.Add<UIAnimation>();
    // Stores the function itself, not a name; PanelKeyName can return null for a value that is no
    // key.
    Signals::TraceEnumName<PanelKey> = &PanelKeyName;
}

}  // namespace UI
