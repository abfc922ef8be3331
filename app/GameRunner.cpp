#include "app/GameRunner.h"

#include <cstdio>
#include <optional>

#include "app/Autoplay.h"
#include "app/DemoScenes.h"
#include "app/FrontEnd.h"
#include "app/TraceInput.h"
#include "engine/core/World.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/trace/Trace.h"
#include "engine/trace/TraceSources.h"
#include "engine/trace/TraceWriter.h"

namespace primal {
namespace {

constexpr float kHeadlessStep = 1.f / 60.f;

struct AutoplayHook {
    void OnSceneLoaded(engine::Scene& scene) { Autoplay::CreateBot(scene); }
};

// Installs the writer for the scope of the run and reports a failed write at the end.
struct TraceInstall {
    engine::TraceWriter* writer = nullptr;
    explicit TraceInstall(engine::TraceWriter* w) : writer(w) {
        if (writer) engine::Trace::SetWriter(writer);
    }
    ~TraceInstall() {
        if (writer) engine::Trace::SetWriter(nullptr);
    }
};

}  // namespace

GameRunner::GameRunner(AppOptions options, FrontEnd* frontEnd)
    : _options(std::move(options)), _frontEnd(frontEnd) {}

GameRunner::~GameRunner() = default;

int GameRunner::Run() {
    s_stopRequested.store(false);
    _framesRun = 0;
    const bool headless = _frontEnd == nullptr;

    if (headless && !_options.screenshotFile.empty()) {
        std::fprintf(stderr, "--screenshot needs window mode (drop --headless)\n");
        return kExitError;
    }
    if (!_options.dataDir.empty() && !engine::Application::SetPersistentDataPath(_options.dataDir)) {
        std::fprintf(stderr, "data folder %s cannot be used\n", _options.dataDir.c_str());
        return kExitError;
    }
    engine::PlayerPrefs::Load();

    std::optional<Scenario> scenario;
    if (!_options.scenarioFile.empty()) {
        Scenario parsed;
        Scenario::Error error;
        if (!Scenario::Load(_options.scenarioFile, parsed, error)) {
            std::fprintf(stderr, "scenario %s\n", error.ToString().c_str());
            return kExitError;
        }
        scenario = std::move(parsed);
    }

    std::unique_ptr<engine::TraceWriter> writer;
    if (!_options.traceFile.empty()) {
        writer = std::make_unique<engine::TraceWriter>();
        std::string error;
        if (!writer->Open(_options.traceFile, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitError;
        }
    }
    TraceInstall traceInstall(writer.get());

    engine::World world(nullptr, _options.seed);
    if (_frontEnd) {
        const glm::ivec2 size = _frontEnd->ViewSize();
        world.display = {size.x, size.y};
    }
    engine::TraceSources sources(world);
    DemoScenes::Register(world.sceneManager());
    if (onWorldCreated) onWorldCreated(world);

    const std::string startScene = _options.scene.empty() ? DemoScenes::kDefaultScene : _options.scene;
    if (!world.sceneManager().HasScene(startScene)) {
        std::fprintf(stderr, "unknown scene \"%s\"\n", startScene.c_str());
        return kExitError;
    }

    AutoplayHook autoplay;
    if (_options.autoplay) {
        if (Autoplay::Available()) {
            world.sceneManager().sceneLoaded.Add(&autoplay, &AutoplayHook::OnSceneLoaded);
        } else {
            std::printf("autoplay: no bot is available in this build; playing without one\n");
        }
    }

    TraceInput input(inputSink);
    std::unique_ptr<ScenarioRunner> runner;
    if (scenario) {
        ScenarioRunner::Hooks hooks = scenarioHooks;
        if (_frontEnd)
            hooks.screenshot = [this](const std::filesystem::path& file) {
                _frontEnd->RequestScreenshot(file);
            };
        runner = std::make_unique<ScenarioRunner>(std::move(*scenario), input, std::move(hooks));
    }

    world.sceneManager().LoadScene(startScene);
    if (headless && !runner && _options.frames <= 0 && _options.seconds <= 0)
        std::printf("running headless until interrupted (--frames or --seconds stop it)\n");

    int exitCode = kExitOk;
    for (;;) {
        if (s_stopRequested.load()) break;
        if (_options.frames > 0 && world.time.frameCount >= _options.frames) break;
        if (_options.seconds > 0 && world.time.unscaledTime + 1e-6 >= _options.seconds) break;
        if (_frontEnd) {
            if (!_frontEnd->PumpEvents(input)) break;
            const glm::ivec2 size = _frontEnd->ViewSize();
            world.display = {size.x, size.y};
        }
        if (runner) {
            const auto status =
                runner->Advance(world.time, {float(world.display.width), float(world.display.height)});
            if (status == ScenarioRunner::Status::Failed) {
                std::fprintf(stderr, "scenario failed: %s\n", runner->failure().c_str());
                exitCode = kExitScenarioFailed;
                break;
            }
            if (status == ScenarioRunner::Status::Quit) break;
            if (status == ScenarioRunner::Status::Finished && headless) break;
        }
        if (headless) {
            world.RunFrame(kHeadlessStep);
        } else {
            world.RunFrame();
            _frontEnd->Present(world);
        }
        ++_framesRun;
    }
    if (runner && runner->status() == ScenarioRunner::Status::Running)
        engine::Debug::LogWarning("scenario " + _options.scenarioFile + ": stopped before its end");

    if (_frontEnd && !_options.screenshotFile.empty()) {
        std::string error;
        if (!_frontEnd->SaveLastFrame(_options.screenshotFile, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            if (exitCode == kExitOk) exitCode = kExitError;
        }
    }
    engine::Trace::Emit("exit", "code", exitCode, "frames", _framesRun);
    world.sceneManager().sceneLoaded.RemoveAll(&autoplay);
    if (writer) {
        engine::Trace::SetWriter(nullptr);
        writer->Close();
        if (writer->failed()) {
            std::fprintf(stderr, "%s\n", writer->failure().c_str());
            if (exitCode == kExitOk) exitCode = kExitError;
        }
    }
    return exitCode;
}

}  // namespace primal
