#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/level-proof/ProofTable.h"

namespace LevelProof {

/// What to prove and how long to give each scene.
struct ProofOptions {
    /// Configs and scenes; empty: the program's default (see primal::ContentDirectory).
    std::string contentDir;
    /// Simulated seconds a scene may take before it counts as not won.
    double secondsLimit = 300;
    /// Only the first weapon's block (scene indices 0-6).
    bool firstBlock = false;
    /// Only this catalogue index.
    std::optional<int> scene;
    /// Engine log lines on the console.
    bool verbose = false;
};

/// One catalogue entry the proof may run.
struct CatalogueEntry {
    int index = 0;
    std::string scene;
    /// Marked as coming later: not in the content yet, skipped.
    bool comesLater = false;
};

/// Runs catalogue scenes headless with the autoplay bot, each from a fresh data folder whose saved
/// level counter and weapon make the loader open that scene, and tallies each run from its trace.
class ProofRunner {
public:
    explicit ProofRunner(ProofOptions options);

    /// The level catalogue (content/config/LevelConfig.json); false with `error` naming the file and
    /// the reason when it cannot be read.
    bool ReadCatalogue(std::vector<CatalogueEntry>& entries, std::string& error);
    /// The entries the options select, without those coming later.
    std::vector<CatalogueEntry> Select(const std::vector<CatalogueEntry>& entries) const;
    /// One scene's run.
    SceneResult RunScene(const CatalogueEntry& entry);

private:
    /// Writes the save file for the entry into `dataDir`; false with the reason.
    bool WriteSave(const CatalogueEntry& entry, const std::filesystem::path& dataDir, std::string& error);

    ProofOptions _options;
    std::string _contentDir;
};

}  // namespace LevelProof
