#pragma once
#include <string_view>

#include <glm/vec2.hpp>

namespace primal {

/// Where pointer and key input goes: the scenario runner and the desktop window both call it. Pixel
/// positions are in the game view with the origin at the bottom-left (the engine's screen points).
/// Finger 0 is the mouse; touches get 1, 2, ...
class ScenarioInput {
public:
    virtual ~ScenarioInput() = default;
    virtual void PointerDown(int finger, glm::vec2 pixel) = 0;
    virtual void PointerMove(int finger, glm::vec2 pixel) = 0;
    virtual void PointerUp(int finger, glm::vec2 pixel) = 0;
    /// Key names: "escape" (back/pause), "space", "enter", "tab", "backspace", "left", "right", "up",
    /// "down", "a".."z", "0".."9", "f1".."f12".
    virtual void Key(std::string_view key, bool down) = 0;
};

/// Whether the name is one of the key names above.
bool IsKnownKeyName(std::string_view key);

}  // namespace primal
