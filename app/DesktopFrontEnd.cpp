#include "app/DesktopFrontEnd.h"

#include <SDL2/SDL.h>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/audio/AudioMixer.h"
#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/PngWriter.h"
#include "engine/storage/Application.h"
#include "engine/ui/UISystem.h"

namespace primal {
namespace {
// Audio rendered ahead for the device: a little more than two device buffers, about 64 ms.
constexpr std::size_t kBufferedAudioFrames = 3072;
}  // namespace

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
    engine::Application::displayRefreshRate = _window.refreshRate();
    return true;
}

void DesktopFrontEnd::AttachWorld(engine::World& world) {
    if (_attached) DetachWorld(*_attached);
    _attached = &world;
    // Layout measures with the font the renderer draws with.
    world.GetSystem<engine::UISystem>().glyphAdvance = _renderer.GlyphMetrics();
    if (_audio.isOpen()) {
        engine::AudioMixer& mixer = world.GetSystem<engine::AudioMixer>();
        mixer.SetSampleRate(engine::AudioOutput::kSampleRate);
        mixer.AttachDevice(kBufferedAudioFrames);
        _audio.SetSource([&mixer](float* out, int frames) { mixer.ReadForDevice(out, std::size_t(frames)); });
    }
}

void DesktopFrontEnd::DetachWorld(engine::World& world) {
    if (_attached != &world) return;
    // The device stops reading the mixer before the mixer may go.
    _audio.SetSource(nullptr);
    if (engine::AudioMixer* mixer = world.FindSystem<engine::AudioMixer>()) mixer->DetachDevice();
    if (engine::UISystem* ui = world.FindSystem<engine::UISystem>()) ui->glyphAdvance = nullptr;
    if (_lastWorld == &world) _lastWorld = nullptr;
    _attached = nullptr;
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
    engine::UISystem& ui = world.GetSystem<engine::UISystem>();
    // World-space canvases are seen through the main camera (presses on them route from next frame).
    if (const engine::Camera* camera = engine::Camera::main(world)) {
        ui.SetWorldCamera(camera->projectionMatrix() * camera->worldToCameraMatrix());
    } else {
        ui.ClearWorldCamera();
    }
    _renderer.DrawUI(ui.drawList(), view);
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
    Pace();
}

void DesktopFrontEnd::Pace() {
    // Application::targetFrameRate when set; without vsync (some virtual displays) about 60 frames a
    // second instead of spinning. Vsync alone paces a target at or above the display's rate.
    const int target = engine::Application::targetFrameRate;
    const int refresh = _window.refreshRate();
    double rate = 0;
    if (target > 0 && !(_window.vsync() && refresh > 0 && target >= refresh)) rate = target;
    if (target <= 0 && !_window.vsync()) rate = 60;
    const Uint64 now = SDL_GetPerformanceCounter(), frequency = SDL_GetPerformanceFrequency();
    if (rate <= 0) {
        _nextFrame = 0;
        return;
    }
    const auto period = Uint64(double(frequency) / rate);
    // Late by more than a frame (a hitch, a breakpoint): start counting afresh rather than rushing.
    if (_nextFrame == 0 || now > _nextFrame + period) _nextFrame = now;
    _nextFrame += period;
    if (now < _nextFrame) SDL_Delay(Uint32(double(_nextFrame - now) * 1000.0 / double(frequency)));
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

void DesktopFrontEnd::OnFocusLost() {
    // Nothing held stays held: the releases would never come.
    if (_attached) _attached->GetSystem<engine::Input>().ReleaseAll();
}

}  // namespace primal
