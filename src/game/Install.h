#pragma once

namespace engine {
class Scene;
class TypeRegistry;
class World;
}  // namespace engine

namespace Game {

/// The scene a run of the game starts with: it reads the saved game and loads the current level.
inline constexpr const char* kFirstScene = "Loader";

/// Registers every type the game's content names (engine UI, panels, flow, levels, weapons, targets,
/// progression). Harmless to call again.
void RegisterTypes(engine::TypeRegistry& registry);

/// Makes the game playable in a world: registers the types and lets `world.sceneManager().LoadScene`
/// find the scenes under content/scenes. Call it once the world exists, then load kFirstScene.
void Install(engine::World& world);

/// Puts the autoplay bot into a scene that just loaded (the program's --autoplay factory).
void AddAutoplayBot(engine::Scene& scene);

}  // namespace Game
