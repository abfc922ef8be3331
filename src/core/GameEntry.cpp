/*
 * Starts the game by raising StartGame on the injected signal bus.
 */
#include "src/core/GameEntry.h"

#include "src/core/GameSignals.h"

namespace Manager {

void GameEntry::Start() {
    _gameSignals.StartGame.Invoke();
}

}  // namespace Manager
