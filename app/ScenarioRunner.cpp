/*
 * Plays a scenario's action list one index at a time, driven by one Advance call per frame. Start
 * either carries an action out on the spot or arms a wait, and WaitDone then polls that wait on
 * this and later calls. Trace lines reach OnTrace between or during those calls; it only sets
 * _traceMatched, and Advance does the moving on. A failure or a quit step changes _status, after
 * which Advance does nothing more.
 */
#include "app/ScenarioRunner.h"

#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/trace/TraceLine.h"

namespace primal {

using engine::Trace;
using T = Scenario::ActionType;

ScenarioRunner::ScenarioRunner(Scenario scenario, ScenarioInput& input, Hooks hooks)
    : _scenario(std::move(scenario)), _input(input), _hooks(std::move(hooks)) {
    // The trace system is handed this object's address, so the destructor has to take it back
    // before the object goes.
    Trace::AddObserver(this);
}

ScenarioRunner::~ScenarioRunner() {
    Trace::RemoveObserver(this);
}

void ScenarioRunner::Fail(const Scenario::Action& action, const std::string& reason) {
    _status = Status::Failed;
    _failure = _scenario.file + ": step " + std::to_string(action.step) + " (" + action.verb + "): " + reason;
    Trace::Emit("scenario", "do", "fail", "step", action.step, "reason", reason);
}

std::optional<glm::vec2> ScenarioRunner::PixelOf(const Scenario::Action& action, glm::vec2 viewSize) {
    // A point of (0.25, 0.5) in a 1280 by 720 view becomes pixel (320, 360).
    if (action.point) return *action.point * viewSize;
    if (!action.target.empty()) {
        if (!_hooks.resolveUiPoint) {
            Fail(action, "cannot find UI element \"" + action.target + "\": no UI resolver in this build");
            return std::nullopt;
        }
        auto point = _hooks.resolveUiPoint(action.target);
        if (!point) Fail(action, "no UI element at path \"" + action.target + "\"");
        return point;
    }
    // A release or move without a place: where the finger is.
    auto it = _fingers.find(action.finger);
    // PointerDown and PointerMove store the place and PointerUp erases it, so a finger that isn't
    // down falls through to the middle of the view.
    if (it != _fingers.end()) return it->second;
    return viewSize * 0.5f;
}

ScenarioRunner::Status ScenarioRunner::Advance(const engine::Time& time, glm::vec2 viewSize) {
    if (_status != Status::Running) return _status;
    if (!_begun) {
        _begun = true;
        _startTime = _previousEnd = time.unscaledTime;
        Trace::Emit("scenario", "do", "start", "file", _scenario.file, "steps", _scenario.stepCount);
    }
    while (_next < _scenario.actions.size()) {
        const Scenario::Action& action = _scenario.actions[_next];
        if (!_waiting) {
            const double elapsed = time.unscaledTime - _startTime;
            // Returning without touching _next retries the same action next frame. Both limits
            // must pass: with "at" 2, "after" 0.5 and a previous end 1.8 s into the scenario, the
            // action starts at 2.3 s. The 1e-9 keeps rounding in the sums from costing an extra
            // frame.
            if (action.at && elapsed + 1e-9 < *action.at) return _status;
            if (time.unscaledTime + 1e-9 < _previousEnd + action.after) return _status;
            const bool input = Start(action, time, viewSize);
            // A target that can't be resolved makes Start return false with no wait armed, just
            // like a finished screenshot. Without this check the failed action would be skipped
            // and the next one started.
            if (_status != Status::Running) return _status;
            if (action.type == T::Quit) return _status;
            if (!_waiting) {
                // Takes the actual time rather than the due time, so a late start pushes back
                // later "after" delays but not "at" times.
                _previousEnd = time.unscaledTime;
                ++_next;
                // One input action per frame, so every press and release is seen by a frame of its own.
                if (input) return _status;
                continue;
            }
        }
        // A wait armed just above is tested in the same call, so zero seconds or a panel already
        // open costs no frame. Once it ends, the loop goes on and may start the next action in
        // this frame too.
        if (!WaitDone(action, time)) return _status;
        _waiting = false;
        _previousEnd = time.unscaledTime;
        ++_next;
    }
    // An empty list gets here on the first call. When the last action is an input, the return
    // above delays this until the next call.
    _status = Status::Finished;
    Trace::Emit("scenario", "do", "done");
    return _status;
}

bool ScenarioRunner::Start(const Scenario::Action& action, const engine::Time& time, glm::vec2 viewSize) {
    switch (action.type) {
        case T::PointerDown:
        case T::PointerMove:
        case T::PointerUp: {
            const auto pixel = PixelOf(action, viewSize);
            if (!pixel) return false;
            Trace::Emit("scenario", "do", action.verb, "step", action.step, "finger", action.finger, "x",
                        pixel->x, "y", pixel->y);
            if (action.type == T::PointerDown) {
                _fingers[action.finger] = *pixel;
                _input.PointerDown(action.finger, *pixel);
            } else if (action.type == T::PointerMove) {
                _fingers[action.finger] = *pixel;
                _input.PointerMove(action.finger, *pixel);
            } else {
                _fingers.erase(action.finger);
                _input.PointerUp(action.finger, *pixel);
            }
            return true;
        }
        case T::Key:
            Trace::Emit("scenario", "do", action.verb, "step", action.step, "key", action.key, "down",
                        action.down);
            _input.Key(action.key, action.down);
            return true;
        case T::WaitSeconds:
        case T::WaitFrames:
        case T::WaitTrace:
        case T::WaitPanel:
            // OnTrace ignores lines while _waiting is false, so a line seen before this point
            // cannot satisfy the wait.
            Trace::Emit("scenario", "do", action.verb, "step", action.step);
            _waiting = true;
            _waitStart = time.unscaledTime;
            _waitStartFrame = time.frameCount;
            // An earlier wait may have left this true, which would end the new one at once.
            _traceMatched = false;
            return false;
        case T::Screenshot:
            Trace::Emit("scenario", "do", action.verb, "step", action.step, "file", action.file);
            if (_hooks.screenshot) {
                _hooks.screenshot(action.file);
            } else {
                engine::Debug::LogWarning("scenario " + _scenario.file + ": step " +
                                          std::to_string(action.step) + ": screenshot skipped (no window)");
            }
            return false;
        case T::Quit:
            Trace::Emit("scenario", "do", "quit", "step", action.step);
            _status = Status::Quit;
            return false;
    }
    return false;
}

bool ScenarioRunner::WaitDone(const Scenario::Action& action, const engine::Time& time) {
    const double waited = time.unscaledTime - _waitStart;
    switch (action.type) {
        case T::WaitSeconds:
            return waited + 1e-9 >= action.seconds;
        case T::WaitFrames:
            return time.frameCount - _waitStartFrame >= action.frames;
        case T::WaitTrace:
        case T::WaitPanel: {
            // Tested before the timeout, so a match wins even when the limit has passed by the
            // same call.
            if (_traceMatched) return true;
            if (action.type == T::WaitPanel && _hooks.isPanelOpen && _hooks.isPanelOpen(action.name))
                return true;
            if (waited + 1e-9 >= action.timeout) {
                char seconds[32];
                // Prints 10 as "10" and 2.5 as "2.5", where std::to_string would add trailing
                // zeros.
                std::snprintf(seconds, sizeof seconds, "%g", action.timeout);
                std::string what = action.type == T::WaitPanel ? "panel \"" + action.name + "\""
                                                               : "trace kind \"" + action.kind + "\"";
                if (action.type == T::WaitTrace && !action.name.empty())
                    what += " name \"" + action.name + "\"";
                if (!action.contains.empty()) what += " containing \"" + action.contains + "\"";
                Fail(action, std::string("timed out after ") + seconds + " s waiting for " + what);
            }
            return false;
        }
        default:
            return true;
    }
}

void ScenarioRunner::OnTrace(std::string_view kind, std::string_view line) {
    if (!_waiting || _traceMatched || _next >= _scenario.actions.size()) return;
    const Scenario::Action& action = _scenario.actions[_next];
    if (action.type == T::WaitTrace) {
        if (kind != action.kind) return;
        // Empty filters accept anything; the ones that are set must all hold for the same line.
        if (!action.name.empty() && engine::TraceLine::StringField(line, "name") != action.name) return;
        if (!action.contains.empty() && line.find(action.contains) == std::string_view::npos) return;
        _traceMatched = true;
    } else if (action.type == T::WaitPanel) {
        if (kind != "panel" || engine::TraceLine::StringField(line, "action") != "spawn") return;
        if (engine::TraceLine::StringField(line, "name") != action.name) return;
        _traceMatched = true;
    }
}

}  // namespace primal
