#include "app/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/AnalyticsPipeline.h"
#include "app/Autoplay.h"
#include "app/DemoScenes.h"
#include "engine/serial/Assets.h"
#include "src/game/Install.h"
#include "app/EngineInput.h"
#include "app/FrontEnd.h"
#include "app/TraceInput.h"
#include "app/UiPointResolver.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/platform/mediation/MediationStandIn.h"
#include "engine/platform/mediation/view/MediationAdView.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/trace/Trace.h"
#include "engine/trace/TraceSources.h"
#include "engine/trace/TraceWriter.h"
#include "engine/ui/UISystem.h"
#include "src/ads/InternetRequireChecker.h"
#include "src/sdk/Analytics.h"
#include "src/sdk/QuilloraSettings.h"
#include "src/sdk/SdkStartup.h"
#include "src/sdk/bootstrap/SdkBootstrap.h"

namespace primal {
namespace {

constexpr float kHeadlessStep = 1.f / 60.f;
constexpr const char* kEventDatabase = "analytics-events.sqlite";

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

// The platform of the run is current from Install to the end of the scope (after the world is gone).
struct PlatformInstall {
    std::unique_ptr<engine::Platform> platform;
    void Install(std::unique_ptr<engine::Platform> p) {
        platform = std::move(p);
        engine::Platform::SetCurrent(platform.get());
    }
    ~PlatformInstall() {
        if (platform) engine::Platform::SetCurrent(nullptr);
    }
};

// The SDK's hooks that read this run's world; cleared with it so nothing reads a world that is gone.
// The calendar clock is the program's to give too: sessions time out against it.
struct SdkWorldHooks {
    explicit SdkWorldHooks(engine::World& world) {
        if (!Quillora::Analytics::platform.unixTime)
            Quillora::Analytics::platform.unixTime = [] {
                return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
            };
        engine::Input& input = world.GetSystem<engine::Input>();
        Quillora::Analytics::platform.anyInput = [&input] {
            return input.anyKeyDown() || input.touchCount() > 0;
        };
        Quillora::Analytics::platform.realtimeSinceStartup = [&world] {
            return world.time.realtimeSinceStartup;
        };
    }
    ~SdkWorldHooks() {
        Quillora::Analytics::platform.anyInput = nullptr;
        Quillora::Analytics::platform.realtimeSinceStartup = nullptr;
    }
};

// The game view's size goes to the world (cameras) and to the input system's Screen (UI layout).
void ApplyScreenSize(engine::World& world, glm::ivec2 size) {
    if (size.x < 1 || size.y < 1) return;
    engine::Screen& screen = world.GetSystem<engine::Input>().screen();
    world.display = {size.x, size.y};
    if (screen.width() != size.x || screen.height() != size.y) screen.SetResolution(size.x, size.y);
}

}  // namespace

GameRunner::GameRunner(AppOptions options, FrontEnd* frontEnd)
    : _options(std::move(options)), _frontEnd(frontEnd) {}

GameRunner::~GameRunner() = default;

int GameRunner::Run() {
    s_stopRequested.store(false);
    engine::Application::quitRequested = false;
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

    // Declared before the world so they outlive it; filled once the world traces start-up lines.
    PlatformInstall platform;
    AnalyticsPipeline analytics;
    engine::World world(nullptr, _options.seed);
    engine::TraceSources sources(world);

    // The desktop platform (device identity, notification schedule, haptics) lives in the data folder.
    engine::DesktopPlatformSettings platformSettings;
    platformSettings.device.dataFolder = engine::Application::persistentDataPath();
    platformSettings.rumble = !headless;
    platform.Install(engine::DesktopPlatform::Create(std::move(platformSettings)));

    // Records the SDK hands to the bridge go into the store in the data folder and up to the collector.
    const std::string sdkSettings = SdkSettingsFile(_options);
    std::error_code missing;
    if (!std::filesystem::is_regular_file(sdkSettings, missing))
        engine::Debug::LogError(
            "SDK settings " + sdkSettings +
            ": no such file; the SDK runs on its defaults and analytics records are not uploaded");
    Quillora::QuilloraSettings::SetResourcePath(sdkSettings);
    {
        AnalyticsPipeline::Settings settings;
        settings.databasePath = engine::Application::persistentDataPath() / kEventDatabase;
        if (const Quillora::QuilloraSettings* sdk = Quillora::QuilloraSettings::ins()) {
            settings.bigqueryUrl = sdk->BigqueryCollectionUrl;
            settings.snowflakeUrl = sdk->SnowflakeCollectionUrl;
        }
        analytics.Start(settings);
        analytics.RegisterBridge(
            platform.platform->bridge(), Quillora::SdkStartup::analyticsBridgeClass,
            AnalyticsPipeline::StandInAdvertisingId(platform.platform->device().uniqueIdentifier()));
    }

    engine::Input& engineInput = world.GetSystem<engine::Input>();
    world.GetSystem<engine::UISystem>();
    world.GetSystem<engine::PlatformSystem>();
    // The stand-in ad network's behaviour comes from the content folder the run uses, and its
    // advertisements are screens of their own, tapped like any other UI (window, headless, scenarios).
    engine::MediationStandIn::SetConfigPath(std::filesystem::path(ContentDirectory(_options)) / "text" /
                                            "MediationStandIn.json");
    world.GetSystem<engine::MediationAdView>();
    Manager::InternetRequireChecker::url =
        _options.probeUrl.empty() ? Manager::InternetRequireChecker::kDefaultProbeUrl : _options.probeUrl;
    ApplyScreenSize(
        world, _frontEnd ? _frontEnd->ViewSize() : glm::ivec2(world.display.width, world.display.height));
    SdkWorldHooks sdkHooks(world);
    if (_frontEnd) _frontEnd->AttachWorld(world);
    struct Detach {
        FrontEnd* frontEnd;
        engine::World& world;
        ~Detach() {
            if (frontEnd) frontEnd->DetachWorld(world);
        }
    } detach{_frontEnd, world};

    DemoScenes::Register(world.sceneManager());
    // The game's scenes come from content; a content scene of the same name as a demo one loses.
    engine::Assets::SetContentRoot(ContentDirectory(_options));
    engine::Assets::SetStrict(false);
    Game::Install(world);
    if (onWorldCreated) onWorldCreated(world);

    const std::string startScene = _options.scene.empty() ? Game::kFirstScene : _options.scene;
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

    // Input: traced, then into the engine's input system, then to whoever else listens.
    EngineInput toEngine(engineInput, inputSink);
    TraceInput input(&toEngine);
    std::unique_ptr<ScenarioRunner> runner;
    if (scenario) {
        ScenarioRunner::Hooks hooks = scenarioHooks;
        if (!hooks.resolveUiPoint)
            hooks.resolveUiPoint = [&world](std::string_view path) {
                return UiPointResolver::Resolve(world, path);
            };
        if (_frontEnd)
            hooks.screenshot = [this](const std::filesystem::path& file) {
                _frontEnd->RequestScreenshot(file);
            };
        runner = std::make_unique<ScenarioRunner>(std::move(*scenario), input, std::move(hooks));
    }

    // Libraries' start-up hooks: the SDK's before the first scene (analytics, notifications) and after
    // it (frame rate, late notifications).
    Quillora::SdkBootstrap::RegisterAll();
    engine::RuntimeInitialize::Run(engine::RuntimeInitializeLoadType::BeforeSceneLoad, world);
    engine::RuntimeInitialize::RunAfterFirstSceneLoad(world);
    world.sceneManager().LoadScene(startScene);
    if (headless && !runner && _options.frames <= 0 && _options.seconds <= 0)
        std::printf("running headless until interrupted (--frames or --seconds stop it)\n");

    int exitCode = kExitOk;
    for (;;) {
        if (s_stopRequested.load() || engine::Application::quitRequested) break;
        if (_options.frames > 0 && world.time.frameCount >= _options.frames) break;
        if (_options.seconds > 0 && world.time.unscaledTime + 1e-6 >= _options.seconds) break;
        if (_frontEnd) {
            if (!_frontEnd->PumpEvents(input)) break;
            ApplyScreenSize(world, _frontEnd->ViewSize());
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
        analytics.Pump();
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
    // Everything recorded is on disk (and sent, when the collector answers) before the last line.
    analytics.UnregisterBridge(platform.platform->bridge(), Quillora::SdkStartup::analyticsBridgeClass);
    analytics.Shutdown();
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
