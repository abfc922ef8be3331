// Proves the catalogue's levels winnable: each scene is played headless by the autoplay bot and the
// results are printed as a Markdown table. Exit 0 only when every selected scene was won.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/level-proof/ProofRunner.h"

// Settings go from the command line into ProofOptions, then the runner reads the catalogue,
// selects entries and plays them one by one. The exit code is 2 when the catalogue can't be read,
// and 1 when the selection is empty or a scene was not won.
int main(int argc, char** argv) {
    LevelProof::ProofOptions options;
    // Index 0 is a valid scene, so -1 stands for "not given"; NonNegativeNumber keeps a user from
    // passing it.
    int scene = -1;
    CLI::App app{"level-proof: plays each level scene of the catalogue with the autoplay bot and reports"};
    app.add_flag("--first-block", options.firstBlock, "Only the first weapon's seven scenes (indices 0-6)");
    app.add_option("--scene", scene, "Only the scene at this catalogue index")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds-limit", options.secondsLimit,
                   "Simulated seconds a scene may take before it counts as not won")
        ->check(CLI::PositiveNumber);
    app.add_option("--content-dir", options.contentDir, "Folder of configs and scenes")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--verbose", options.verbose, "Show the game's log lines");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError; exit prints the matching text and
        // returns 0 for it, nonzero for real errors.
        return app.exit(e);
    }
    if (scene >= 0) options.scene = scene;

    LevelProof::ProofRunner runner(options);
    std::vector<LevelProof::CatalogueEntry> catalogue;
    std::string error;
    if (!runner.ReadCatalogue(catalogue, error)) {
        std::fprintf(stderr, "level-proof: %s\n", error.c_str());
        return 2;
    }
    const auto selected = runner.Select(catalogue);
    // Without this check the loop would run zero times, allWon would stay true and the exit code
    // would be 0.
    if (selected.empty()) {
        std::fprintf(stderr, "level-proof: the catalogue has no playable scene for this selection\n");
        return 1;
    }
    std::vector<LevelProof::SceneResult> results;
    bool allWon = true;
    for (const auto& entry : selected) {
        std::fprintf(stderr, "level-proof: %d %s ...\n", entry.index, entry.scene.c_str());
        results.push_back(runner.RunScene(entry));
        // A lost scene doesn't end the loop: won, lost, won gives true, false, false, and the
        // table still has three rows.
        allWon &= results.back().won();
    }
    std::fputs(LevelProof::ProofTable::Markdown(results).c_str(), stdout);
    return allWon ? 0 : 1;
}
