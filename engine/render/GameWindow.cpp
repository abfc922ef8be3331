/*
 * Owns the SDL window and its OpenGL context, and turns SDL events into pointer and key calls on a
 * WindowListener. Open creates both and Close takes them down in reverse, also after an Open that
 * stopped halfway. UpdateSizes derives the letterboxed view from the drawable, and ToView uses it
 * for each pointer position, so the sizes must be current before input is converted. PumpEvents
 * keeps the press state: one flag for the mouse and a slot table for touches.
 */
#include "engine/render/GameWindow.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Returns null for a key without a name, which PumpEvents then drops. Letters, digits and function
// keys come back in static buffers, so the pointer is good only until the next call: use or copy
// the name at once.
const char* KeyName(SDL_Keycode key) {
    static char letter[2] = {0, 0};
    static char function[4] = {0, 0, 0, 0};
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return "escape";
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "enter";
        case SDLK_TAB:
            return "tab";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        default:
            break;
    }
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) {
        letter[0] = char(key);
        return letter;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        const int n = int(key - SDLK_F1) + 1;
        function[0] = 'f';
        // F12 gives n = 12: '1', then '0' + 2, so "f12". F5 gives "f5", with a zero at index 2
        // that ends the string and clears a digit left by an earlier call.
        function[1] = char(n >= 10 ? '1' : '0' + n);
        function[2] = n >= 10 ? char('0' + n - 10) : 0;
        return function;
    }
    return nullptr;
}

}  // namespace

GameWindow::~GameWindow() {
    Close();
}

bool GameWindow::Open(const Settings& settings, std::string& error) {
    _settings = settings;
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // The mouse is finger 0 and touches are fingers 1..: no synthesized duplicates either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("window: cannot start video: ") + SDL_GetError();
        return false;
    }
    _sdlStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // Start at the logical size, shrunk to fit the screen (a 1080-line desktop is shorter than a phone).
    int width = settings.logicalWidth, height = settings.logicalHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        // With 1080 usable lines and 1170 wanted the factor is 0.9 × 1080 / 1170 ≈ 0.83, so 540 ×
        // 1170 opens as 449 × 972. The limit of 1 keeps a large desktop from enlarging the window.
        const float fit =
            std::min({1.f, 0.9f * float(usable.h) / float(height), 0.9f * float(usable.w) / float(width)});
        width = std::max(1, int(std::lround(float(width) * fit)));
        height = std::max(1, int(std::lround(float(height) * fit)));
    }
    _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window == nullptr) {
        error = std::string("window: cannot create it: ") + SDL_GetError();
        Close();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        error = std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    // Interval -1 asks for adaptive vsync, which swaps at once when a frame is late; where that is
    // refused, plain vsync is used.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    UpdateSizes();
    return true;
}

void GameWindow::Close() {
    // The context goes before the window it was made for, and the subsystems last. Clearing each
    // member makes a second Close do nothing.
    if (_context) SDL_GL_DeleteContext(_context);
    _context = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    _sdlStarted = false;
}

void GameWindow::UpdateSizes() {
    SDL_GetWindowSize(_window, &_windowSize.x, &_windowSize.y);
    SDL_GL_GetDrawableSize(_window, &_drawable.x, &_drawable.y);
    const float aspect = float(_settings.logicalWidth) / float(_settings.logicalHeight);
    const float w = float(_drawable.x), h = float(_drawable.y);
    // A drawable wider than the logical shape gets bars left and right, otherwise top and bottom.
    // For 540 × 1170 in a 1080 × 1170 drawable the view is 540 wide and starts at x = 270.
    if (w / std::max(h, 1.f) > aspect) {
        const int viewW = std::max(1, int(std::lround(h * aspect)));
        _view = {(_drawable.x - viewW) / 2, 0, viewW, std::max(1, _drawable.y)};
    } else {
        const int viewH = std::max(1, int(std::lround(w / aspect)));
        _view = {0, (_drawable.y - viewH) / 2, std::max(1, _drawable.x), viewH};
    }
}

glm::vec2 GameWindow::ToView(float windowX, float windowY) const {
    // Window points (origin top-left) to drawable pixels, then into the view with the origin bottom-left.
    const float sx = _windowSize.x > 0 ? float(_drawable.x) / float(_windowSize.x) : 1.f;
    const float sy = _windowSize.y > 0 ? float(_drawable.y) / float(_windowSize.y) : 1.f;
    // A position over the bars gives coordinates below zero or beyond the view's size; nothing is
    // clamped here.
    const float px = windowX * sx, py = float(_drawable.y) - windowY * sy;
    return {px - float(_view.x), py - float(_view.y)};
}

int GameWindow::FingerSlot(long long touchFinger, bool allocate) {
    // Slots count from 1 since 0 is the mouse. Only a finger going down may allocate, so moves and
    // releases of a finger without a slot (an eleventh one, or one dropped on focus loss) return
    // -1 and are ignored.
    for (int i = 0; i < kMaxFingers; ++i)
        if (_fingerUsed[i] && _fingers[i] == touchFinger) return i + 1;
    if (!allocate) return -1;
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!_fingerUsed[i]) {
            _fingerUsed[i] = true;
            _fingers[i] = touchFinger;
            return i + 1;
        }
    }
    return -1;
}

bool GameWindow::PumpEvents(WindowListener& listener) {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateSizes();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Forgetting the presses makes later moves and releases of these pointers go
                    // unreported; the listener has to end them itself in OnFocusLost.
                    _mouseDown = false;
                    for (bool& used : _fingerUsed) used = false;
                    listener.OnFocusLost();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                _mouseDown = true;
                listener.OnPointerDown(0, ToView(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) break;
                listener.OnPointerMove(0, ToView(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !_mouseDown)
                    break;
                _mouseDown = false;
                listener.OnPointerUp(0, ToView(float(e.button.x), float(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const int finger =
                    FingerSlot(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
                if (finger < 0) break;
                // SDL gives touch positions as fractions of the window, 0..1, so they are scaled
                // to window points before ToView.
                const glm::vec2 p =
                    ToView(e.tfinger.x * float(_windowSize.x), e.tfinger.y * float(_windowSize.y));
                if (e.type == SDL_FINGERDOWN) listener.OnPointerDown(finger, p);
                if (e.type == SDL_FINGERMOTION) listener.OnPointerMove(finger, p);
                if (e.type == SDL_FINGERUP) {
                    listener.OnPointerUp(finger, p);
                    _fingerUsed[finger - 1] = false;
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped: a held key reports down once and up once.
                if (e.key.repeat) break;
                if (const char* name = KeyName(e.key.keysym.sym)) listener.OnKey(name, e.type == SDL_KEYDOWN);
                break;
            default:
                break;
        }
    }
    return open;
}

int GameWindow::refreshRate() const {
    if (_window == nullptr) return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(_window, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool GameWindow::vsync() const {
    return _context != nullptr && SDL_GL_GetSwapInterval() != 0;
}

void GameWindow::Swap() {
    if (_window) SDL_GL_SwapWindow(_window);
}

}  // namespace engine
