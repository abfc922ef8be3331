#include "app/DesktopFrontEnd.h"

#include <SDL2/SDL.h>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/render/PngWriter.h"
#include "engine/storage/Application.h"

namespace primal {

DesktopFrontEnd::~DesktopFrontEnd() {
    _audio.Close();
    _renderer.Shutdown();
    _window.Close();
}

bool DesktopFrontEnd::Open(std::string& error) {
    if (!_window.Open({}, error)) return false;
    if (!_renderer.Initialize({}, error)) return false;
    std::string audioError;
    if (!_audio.Open(audioError)) engine::Debug::Log(audioError);
    return true;
}

bool DesktopFrontEnd::PumpEvents(ScenarioInput& input) {
    _input = &input;
    const bool open = _window.PumpEvents(*this);
    _input = nullptr;
    return open;
}

glm::ivec2 DesktopFrontEnd::ViewSize() const {
    const glm::ivec4 view = _window.viewRect();
    return {view.z, view.w};
}

void DesktopFrontEnd::Draw(engine::World& world) {
    const glm::ivec4 view = _window.viewRect();
    _renderer.BeginFrame(_window.drawableSize());
    _renderer.RenderWorld(world, view);
    _overlay.Clear();
    for (auto& source : _overlaySources) source(world, {float(view.z), float(view.w)}, _overlay);
    _renderer.DrawOverlay(_overlay, view);
    _renderer.EndFrame();
}

void DesktopFrontEnd::Present(engine::World& world) {
    _lastWorld = &world;
    Draw(world);
    if (_screenshotKey) {
        _screenshotKey = false;
        // F12: into the data folder, named by the local time.
        const std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
        _pendingScreenshots.push_back(
            engine::Application::persistentDataPath() /
            ("screenshot-" + std::string(stamp) + "-" + std::to_string(++_screenshotCounter) + ".png"));
    }
    for (const auto& file : _pendingScreenshots) {
        std::string error;
        if (Save(file, error)) {
            engine::Debug::Log("screenshot saved to " + file.string());
        } else {
            engine::Debug::LogError(error);
        }
    }
    _pendingScreenshots.clear();
    _window.Swap();
    // Without vsync (some virtual displays) keep to about 60 frames a second instead of spinning.
    if (SDL_GL_GetSwapInterval() == 0) {
        const Uint64 now = SDL_GetPerformanceCounter(), frequency = SDL_GetPerformanceFrequency();
        const double elapsed = _lastSwap ? double(now - _lastSwap) / double(frequency) : 0;
        if (elapsed < 1.0 / 60) SDL_Delay(Uint32((1.0 / 60 - elapsed) * 1000));
        _lastSwap = SDL_GetPerformanceCounter();
    }
}

void DesktopFrontEnd::RequestScreenshot(const std::filesystem::path& file) {
    _pendingScreenshots.push_back(file);
}

bool DesktopFrontEnd::Save(const std::filesystem::path& file, std::string& error) {
    return engine::PngWriter::Save(file, _renderer.ReadPixels(_window.viewRect()), error);
}

bool DesktopFrontEnd::SaveLastFrame(const std::filesystem::path& file, std::string& error) {
    if (_lastWorld == nullptr) {
        error = "screenshot " + file.string() + ": no frame was drawn";
        return false;
    }
    // The back buffer is undefined after a swap: draw the unchanged world once more and read that.
    Draw(*_lastWorld);
    return Save(file, error);
}

void DesktopFrontEnd::OnPointerDown(int finger, glm::vec2 pixel) {
    if (_input) _input->PointerDown(finger, pixel);
}
void DesktopFrontEnd::OnPointerMove(int finger, glm::vec2 pixel) {
    if (_input) _input->PointerMove(finger, pixel);
}
void DesktopFrontEnd::OnPointerUp(int finger, glm::vec2 pixel) {
    if (_input) _input->PointerUp(finger, pixel);
}
void DesktopFrontEnd::OnKey(std::string_view key, bool down) {
    if (key == "f12") {
        if (down) _screenshotKey = true;
        return;
    }
    if (_input) _input->Key(key, down);
}

}  // namespace primal
