#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/ScenarioRunner.h"

namespace engine {
class World;
}

namespace primal {

class FrontEnd;

/// The program's frame loop around one world: platform, SDK start-up and analytics, scenes, input, trace,
/// scenario, stop conditions. Headless when it has no front end (simulated 60 Hz steps, no sleeping);
/// otherwise real time with the window.
class GameRunner {
public:
    /// Exit codes of Run.
    static constexpr int kExitOk = 0;
    /// Bad flags, scenario, scene, trace or data folder; a failed screenshot or trace write.
    static constexpr int kExitError = 1;
    static constexpr int kExitScenarioFailed = 2;

    /// `frontEnd` null: headless.
    GameRunner(AppOptions options, FrontEnd* frontEnd);
    ~GameRunner();

    /// Lets the program add scenes, systems or hooks once the world exists, before the first frame.
    std::function<void(engine::World& world)> onWorldCreated;
    /// Scenario hooks (UI path resolver, panel probe); the screenshot hook is the front end's.
    ScenarioRunner::Hooks scenarioHooks;
    /// Where input goes after it is traced and handed to the engine's input system (tests listen here).
    ScenarioInput* inputSink = nullptr;

    /// Runs until a stop condition; returns the exit code. Errors are printed to standard error.
    int Run();

    /// Asks a running loop to stop cleanly (signal handlers call it).
    static void RequestStop() { s_stopRequested.store(true); }

    /// Frames run by the last Run.
    long framesRun() const { return _framesRun; }

private:
    AppOptions _options;
    FrontEnd* _frontEnd;
    long _framesRun = 0;
    static inline std::atomic<bool> s_stopRequested{false};
};

}  // namespace primal
