/*
 * Attaches one listener to each slot of both signal buses and detaches them all on destruction.
 */
#include "src/core/BusTrace.h"

namespace Signals {

BusTrace::BusTrace(GameSignals& gameSignals, UISignals& uiSignals)
    : _gameSignals(gameSignals), _uiSignals(uiSignals) {
    gameSignals.ForEachSlot(
        [this](const char* name, auto& slot, auto... args) { Attach("GameSignals", name, slot, args...); });
    uiSignals.ForEachSlot(
        [this](const char* name, auto& slot, auto... args) { Attach("UISignals", name, slot, args...); });
}

// The listeners point into this object, so they must go with it; both buses have to outlive the
// trace.
BusTrace::~BusTrace() {
    _gameSignals.ForEachSlot([this](const char*, auto& slot, auto...) { slot.RemoveAll(this); });
    _uiSignals.ForEachSlot([this](const char*, auto& slot, auto...) { slot.RemoveAll(this); });
}

}  // namespace Signals
