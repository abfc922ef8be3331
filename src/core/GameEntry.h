#pragma once
#include "engine/di/Container.h"

namespace Signals {
class GameSignals;
}

namespace Manager {

/// The level scene's entry point: once the scope is built and injected, before the first frame update,
/// it announces the start of the game.
class GameEntry : public engine::di::IStartable {
public:
    explicit GameEntry(Signals::GameSignals& gameSignals) : _gameSignals(gameSignals) {}

    /// Raises StartGame.
    void Start() override;

private:
    Signals::GameSignals& _gameSignals;
};

}  // namespace Manager
