/*
 * Reduces a run's trace lines to one verdict with its counters. OnTrace receives lines in order
 * and Decide freezes the result at the first win or failure; without either, the outcome stays
 * TimedOut.
 */
#include "tools/level-proof/ProofTally.h"

#include <nlohmann/json.hpp>

namespace LevelProof {

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Won: return "won";
        case Outcome::Failed: return "failed";
        case Outcome::TimedOut: return "timed out";
    }
    return "?";
}

void ProofTally::OnTrace(std::string_view kind, std::string_view line) {
    // Other kinds are skipped before parsing, so they cannot add to the unreadable count.
    if (kind != "bus" && kind != "exit" && kind != "scene") return;
    const nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        ++_unreadable;
        return;
    }
    // Runs before the verdict is set, so the deciding line's own time is kept; a line without
    // "real" leaves the last value.
    if (!_decided) _seconds = json.value("real", _seconds);
    if (kind == "exit") {
        // Health read at the verdict is kept; the exit line only fills a gap.
        if (!_healthLeft && healthProbe) _healthLeft = healthProbe();
        return;
    }
    if (_decided) return;  // what happens after the verdict (the next scene) is not this scene's
    const std::string name = json.value("name", std::string());
    if (kind == "scene") {
        _scenes.push_back(name);
        return;
    }
    if (name == "OnPlayerWeaponFired") {
        ++_shots;
    } else if (name == "OnEnemyDied") {
        ++_kills;
    } else if (name == "OnPlayerTakeDamage") {
        ++_hitsTaken;
    } else if (name == "OnLevelSucceed") {
        Decide(Outcome::Won);
    } else if (name == "OnStageFailed" || name == "OnLevelFailed") {
        Decide(Outcome::Failed);
    }
}

// Reached at most once, since OnTrace returns early after a verdict.
void ProofTally::Decide(Outcome outcome) {
    _decided = true;
    _outcome = outcome;
    if (healthProbe) _healthLeft = healthProbe();
    if (onDecided) onDecided();
}

}  // namespace LevelProof
