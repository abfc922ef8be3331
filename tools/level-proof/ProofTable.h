#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/level-proof/ProofTally.h"

namespace LevelProof {

/// One scene's line of the report.
struct SceneResult {
    int index = 0;
    std::string scene;
    Outcome outcome = Outcome::TimedOut;
    double seconds = 0;
    int shots = 0;
    int kills = 0;
    std::optional<int> healthLeft;
    /// Set when the scene could not be run at all (the reason).
    std::string error;

    bool won() const { return error.empty() && outcome == Outcome::Won; }
};

/// The report as a Markdown table, one row per scene, and a closing line with the count won.
class ProofTable {
public:
    static std::string Markdown(const std::vector<SceneResult>& results);
};

}  // namespace LevelProof
