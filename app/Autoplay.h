#pragma once
#include <functional>

namespace engine {
class Scene;
}

namespace primal {

/// The --autoplay hook: the game registers a factory that puts its bot into every scene that loads.
class Autoplay {
public:
    using BotFactory = std::function<void(engine::Scene& scene)>;

    static void SetBotFactory(BotFactory factory);
    static bool Available();
    /// Creates the bot in the scene (does nothing without a factory).
    static void CreateBot(engine::Scene& scene);
};

}  // namespace primal
