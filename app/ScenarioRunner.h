#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "app/Scenario.h"
#include "app/ScenarioInput.h"
#include "engine/trace/Trace.h"

namespace engine {
struct Time;
}

namespace primal {

/// Plays a scenario against the running game: once per frame, before the frame runs, it starts every
/// action that is due. Input actions take one frame each; waits end on time, frames, trace lines or
/// panels, and fail after their timeout.
class ScenarioRunner final : public engine::TraceObserver {
public:
    /// What the runner asks of the program around it; each may be left empty.
    struct Hooks {
        /// Pixel point (origin bottom-left) of a UI element by path, or nothing when there is none.
        /// The UI toolkit provides it; without it "target" steps fail with a clear line.
        std::function<std::optional<glm::vec2>(std::string_view path)> resolveUiPoint;
        /// Whether a panel of that name is showing now (besides "panel" trace lines with action "spawn").
        std::function<bool(std::string_view panel)> isPanelOpen;
        /// Saves the next rendered frame; without it screenshot steps are skipped with a log line.
        std::function<void(const std::filesystem::path& file)> screenshot;
    };

    enum class Status { Running, Finished, Quit, Failed };

    ScenarioRunner(Scenario scenario, ScenarioInput& input, Hooks hooks);
    ~ScenarioRunner() override;
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    /// Runs the due actions. `viewSize` is the game view in pixels (normalised points scale by it).
    Status Advance(const engine::Time& time, glm::vec2 viewSize);

    Status status() const { return _status; }
    /// "FILE: step N (verb): reason" once failed.
    const std::string& failure() const { return _failure; }
    /// The action index reached (actions.size() when finished).
    std::size_t position() const { return _next; }

    void OnTrace(std::string_view kind, std::string_view line) override;

private:
    bool Start(const Scenario::Action& action, const engine::Time& time, glm::vec2 viewSize);
    bool WaitDone(const Scenario::Action& action, const engine::Time& time);
    void Fail(const Scenario::Action& action, const std::string& reason);
    std::optional<glm::vec2> PixelOf(const Scenario::Action& action, glm::vec2 viewSize);

    Scenario _scenario;
    ScenarioInput& _input;
    Hooks _hooks;
    Status _status = Status::Running;
    std::string _failure;

    std::size_t _next = 0;
    bool _begun = false;
    double _startTime = 0;
    /// When the previous action finished (for "after").
    double _previousEnd = 0;
    /// The action being waited on, and since when.
    bool _waiting = false;
    double _waitStart = 0;
    long _waitStartFrame = 0;
    bool _traceMatched = false;
    std::map<int, glm::vec2> _fingers;
};

}  // namespace primal
