#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/trace/Trace.h"

namespace LevelProof {

/// How one scene's run ended.
enum class Outcome {
    /// The level raised OnLevelSucceed.
    Won,
    /// A stage failed (OnStageFailed or OnLevelFailed) before any win.
    Failed,
    /// The run ended (time limit) with neither.
    TimedOut,
};
const char* OutcomeName(Outcome outcome);

/// Watches one run's trace and keeps what the proof reports: the first win or failure, shots, kills
/// and when it ended. Health left comes from the scene through `healthProbe`, read at the deciding
/// line or at the run's last ("exit") line.
class ProofTally : public engine::TraceObserver {
public:
    /// The player's current health in the scene now; nothing when there is no player.
    std::function<std::optional<int>()> healthProbe;
    /// Called once when the outcome is decided (the proof stops the run there).
    std::function<void()> onDecided;

    void OnTrace(std::string_view kind, std::string_view line) override;

    bool decided() const { return _decided; }
    Outcome outcome() const { return _outcome; }
    /// Real (simulated, headless) seconds at the deciding line, else at the last line seen.
    double seconds() const { return _seconds; }
    int shots() const { return _shots; }
    int kills() const { return _kills; }
    int hitsTaken() const { return _hitsTaken; }
    std::optional<int> healthLeft() const { return _healthLeft; }
    /// The scenes that loaded until the verdict, in order (the loader first).
    const std::vector<std::string>& scenesLoaded() const { return _scenes; }
    /// The trace lines that could not be read (a writer fault; the proof says so).
    int unreadableLines() const { return _unreadable; }

private:
    void Decide(Outcome outcome);

    bool _decided = false;
    Outcome _outcome = Outcome::TimedOut;
    double _seconds = 0;
    int _shots = 0;
    int _kills = 0;
    int _hitsTaken = 0;
    std::optional<int> _healthLeft;
    std::vector<std::string> _scenes;
    int _unreadable = 0;
};

}  // namespace LevelProof
