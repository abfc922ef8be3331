#pragma once
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

struct SDL_Window;
union SDL_Event;

namespace engine {

/// Receives the window's input in game-view pixels (origin bottom-left). Finger 0 is the mouse.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void OnPointerDown(int finger, glm::vec2 pixel) = 0;
    virtual void OnPointerMove(int finger, glm::vec2 pixel) = 0;
    virtual void OnPointerUp(int finger, glm::vec2 pixel) = 0;
    /// Key names as ScenarioInput documents them ("escape", "f12", "a", ...).
    virtual void OnKey(std::string_view key, bool down) = 0;
    /// The window lost the keyboard and mouse: buttons, keys and fingers held now never report going up.
    virtual void OnFocusLost() {}
};

/// An SDL2 window with an OpenGL 3.3 core context, portrait and letterboxed: the game view keeps the
/// aspect of its logical size inside whatever size the window has. High-DPI aware; vsync when offered.
class GameWindow {
public:
    struct Settings {
        std::string title = "Primal Shot";
        int logicalWidth = 540;
        int logicalHeight = 1170;
        bool vsync = true;
    };

    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// False with a reason (no display, no OpenGL 3.3) when the window cannot be made.
    bool Open(const Settings& settings, std::string& error);
    void Close();

    /// Handles pending events; false once the window was closed.
    bool PumpEvents(WindowListener& listener);
    void Swap();

    /// The drawable in pixels.
    glm::ivec2 drawableSize() const { return _drawable; }
    /// The letterboxed game view in drawable pixels: x, y (from the bottom), width, height.
    glm::ivec4 viewRect() const { return _view; }

    SDL_Window* handle() const { return _window; }
    /// The refresh rate of the display the window is on, Hz; 0 when the display does not say.
    int refreshRate() const;
    /// Whether buffer swaps wait for the display (vsync).
    bool vsync() const;

private:
    void UpdateSizes();
    glm::vec2 ToView(float windowX, float windowY) const;
    int FingerSlot(long long touchFinger, bool allocate);

    Settings _settings;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    glm::ivec2 _windowSize{0};
    glm::ivec2 _drawable{0};
    glm::ivec4 _view{0};
    bool _mouseDown = false;
    /// SDL finger ids of fingers 1..kMaxFingers (0: free).
    static constexpr int kMaxFingers = 10;
    long long _fingers[kMaxFingers] = {};
    bool _fingerUsed[kMaxFingers] = {};
    bool _sdlStarted = false;
};

}  // namespace engine
