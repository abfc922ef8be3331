#pragma once
#include <cstdint>
#include <string>

namespace primal {

/// Everything the command line sets.
struct AppOptions {
    bool headless = false;
    /// Stop after this many frames (0: no limit).
    long frames = 0;
    /// Stop after this many seconds of simulated (unscaled) time (0: no limit).
    double seconds = 0;
    std::string scenarioFile;
    std::string traceFile;
    bool autoplay = false;
    std::uint64_t seed = 0x5EED;
    /// Empty: the platform's per-user data folder.
    std::string dataDir;
    /// Window mode: the last frame is saved here at exit.
    std::string screenshotFile;
    /// Start scene; empty: the default scene.
    std::string scene;
    /// The content folder (configs, scenes); empty: $PRIMAL_CONTENT_DIR, else the source tree's.
    std::string contentDir;
    /// The SDK settings file; empty: <content>/config/QuilloraSettings.json.
    std::string sdkSettingsFile;
    /// The connectivity probe's address; empty: the game's shipped address (a public HTTPS page).
    std::string probeUrl;
};

/// The content folder the options name (see AppOptions::contentDir).
std::string ContentDirectory(const AppOptions& options);
/// The SDK settings file the options name (see AppOptions::sdkSettingsFile).
std::string SdkSettingsFile(const AppOptions& options);

/// Parses the command line. Returns -1 to go on, or the exit code when the program should stop now
/// (0 after --help, non-zero on a bad flag; the text is already printed).
int ParseCommandLine(int argc, char** argv, AppOptions& options);

}  // namespace primal
