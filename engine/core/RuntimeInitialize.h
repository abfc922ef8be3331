#pragma once
#include <functional>
#include <string>

namespace engine {

class World;

enum class RuntimeInitializeLoadType {
    /// Once when the program starts, before the first scene loads.
    BeforeSceneLoad,
    /// Once, after the first scene has loaded.
    AfterSceneLoad,
};

/// Start-up hooks that libraries register for themselves (the program runs them; game code never
/// calls them). Hooks of one phase run in registration order.
class RuntimeInitialize {
public:
    using Hook = std::function<void(World&)>;
    static void Register(RuntimeInitializeLoadType type, std::string name, Hook hook);
    static void Run(RuntimeInitializeLoadType type, World& world);
    /// Runs the after-scene-load hooks once the world's first scene has loaded.
    static void RunAfterFirstSceneLoad(World& world);
};

}  // namespace engine
