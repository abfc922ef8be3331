/*
 * Renders scene results as a Markdown table followed by a count of the scenes won.
 */
#include "tools/level-proof/ProofTable.h"

#include <cstdio>

namespace LevelProof {

std::string ProofTable::Markdown(const std::vector<SceneResult>& results) {
    std::string out =
        "| # | Scene | Result | Simulated s | Shots | Kills | Health left |\n"
        "|---|---|---|---|---|---|---|\n";
    int won = 0;
    for (const SceneResult& r : results) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
        // An error takes the place of the outcome, whose default would otherwise read as "timed
        // out".
        const std::string result = r.error.empty() ? OutcomeName(r.outcome) : "not run: " + r.error;
        out += "| " + std::to_string(r.index) + " | " + r.scene + " | " + result + " | " + seconds + " | " +
               std::to_string(r.shots) + " | " + std::to_string(r.kills) + " | " +
               (r.healthLeft ? std::to_string(*r.healthLeft) : std::string("-")) + " |\n";
        // A result with an error does not count as won, even if its outcome is Won.
        if (r.won()) ++won;
    }
    out += "\n" + std::to_string(won) + " of " + std::to_string(results.size()) + " scenes won.\n";
    return out;
}

}  // namespace LevelProof
