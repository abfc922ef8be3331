#pragma once
#include <filesystem>
#include <string>

#include <glm/vec2.hpp>

namespace engine {
class World;
}

namespace primal {

class ScenarioInput;

/// The window side of the program (the desktop implementation lives with the executable). Headless
/// runs have none.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    /// The world the next frames come from, before its first scene (glyph metrics, audio device).
    virtual void AttachWorld(engine::World& world) { (void)world; }
    /// The world is about to go: nothing of it may be used after this returns.
    virtual void DetachWorld(engine::World& world) { (void)world; }
    /// Delivers pending window input; false when the player closed the window.
    virtual bool PumpEvents(ScenarioInput& input) = 0;
    /// Size of the game view in pixels (the letterboxed part of the window).
    virtual glm::ivec2 ViewSize() const = 0;
    /// Draws the world and presents the frame; a requested screenshot is taken from this frame.
    virtual void Present(engine::World& world) = 0;
    /// Saves the next presented frame to the PNG file.
    virtual void RequestScreenshot(const std::filesystem::path& file) = 0;
    /// Saves the last presented frame now. False with a reason naming the file on failure.
    virtual bool SaveLastFrame(const std::filesystem::path& file, std::string& error) = 0;
};

}  // namespace primal
