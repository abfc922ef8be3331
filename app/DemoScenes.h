#pragma once

namespace engine {
class SceneManager;
}

namespace primal {

/// The scenes built into the program until the game's content exists: "Demo" (the default) and the
/// render-test scenes "test_cube" and "test_empty".
class DemoScenes {
public:
    static constexpr const char* kDefaultScene = "Demo";
    static void Register(engine::SceneManager& scenes);
};

}  // namespace primal
