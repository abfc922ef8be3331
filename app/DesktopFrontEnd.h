#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/ScenarioInput.h"
#include "engine/graphics/OverlayDrawList.h"
#include "engine/render/AudioOutput.h"
#include "engine/render/GameWindow.h"
#include "engine/render/Renderer.h"

namespace primal {

/// The desktop window: SDL2 events to ScenarioInput (mouse = finger 0, touches = fingers 1..,
/// Escape = back/pause), the OpenGL renderer (the world, its particles, the UI toolkit's draw list, the
/// overlay sources), screenshots (F12 into the data folder), the world's audio mixer on the sound device
/// and frame pacing to Application::targetFrameRate.
class DesktopFrontEnd final : public FrontEnd, private engine::WindowListener {
public:
    /// Fills the overlay each frame (the UI toolkit's canvases plug in here).
    using OverlaySource =
        std::function<void(engine::World& world, glm::vec2 viewSize, engine::OverlayDrawList& list)>;

    DesktopFrontEnd() = default;
    ~DesktopFrontEnd() override;

    /// Opens the window, the renderer and (when there is one) the audio device. False with a reason.
    bool Open(std::string& error);

    void AddOverlaySource(OverlaySource source) { _overlaySources.push_back(std::move(source)); }
    /// The mixer's output (called on the audio thread).
    void SetAudioSource(engine::AudioOutput::Source source) { _audio.SetSource(std::move(source)); }

    void AttachWorld(engine::World& world) override;
    void DetachWorld(engine::World& world) override;
    bool PumpEvents(ScenarioInput& input) override;
    glm::ivec2 ViewSize() const override;
    void Present(engine::World& world) override;
    void RequestScreenshot(const std::filesystem::path& file) override;
    bool SaveLastFrame(const std::filesystem::path& file, std::string& error) override;

private:
    void OnPointerDown(int finger, glm::vec2 pixel) override;
    void OnPointerMove(int finger, glm::vec2 pixel) override;
    void OnPointerUp(int finger, glm::vec2 pixel) override;
    void OnKey(std::string_view key, bool down) override;
    void OnFocusLost() override;

    void Draw(engine::World& world);
    bool Save(const std::filesystem::path& file, std::string& error);
    void Pace();

    engine::GameWindow _window;
    engine::Renderer _renderer;
    engine::AudioOutput _audio;
    engine::OverlayDrawList _overlay;
    std::vector<OverlaySource> _overlaySources;
    std::vector<std::filesystem::path> _pendingScreenshots;
    ScenarioInput* _input = nullptr;
    engine::World* _lastWorld = nullptr;
    bool _screenshotKey = false;
    int _screenshotCounter = 0;
    /// When the next frame may start (performance counter ticks), while pacing.
    unsigned long long _nextFrame = 0;
    engine::World* _attached = nullptr;
};

}  // namespace primal
