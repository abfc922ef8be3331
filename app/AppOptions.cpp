/*
 * Turns the command line into AppOptions and settles the two paths that have fallbacks. Each flag
 * is bound straight to a field, so a flag that is not given leaves the field's default in place.
 * ContentDirectory and SdkSettingsFile work from the filled options, the second building on the
 * first, and look the answer up afresh on each call.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>

namespace primal {

int ParseCommandLine(int argc, char** argv, AppOptions& options) {
    CLI::App app{"Primal Shot: a 3D shooting game for phones held upright, here as a desktop program."};
    app.add_flag("--headless", options.headless,
                 "Run without a window, GL or audio device, at simulated 60 Hz as fast as the CPU allows");
    app.add_option("--frames", options.frames, "Stop after this many frames (exit 0)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", options.seconds, "Stop after this many seconds of simulated time (exit 0)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--scenario", options.scenarioFile,
                   "Run a JSON script of timed input, waits and screenshots")
        ->check(CLI::ExistingFile);
    // Unlike the scenario, this file is written, so it need not exist when the command line is
    // parsed.
    app.add_option("--trace", options.traceFile,
                   "Write one JSON line per event to this file (see docs/trace.md)");
    app.add_flag("--autoplay", options.autoplay,
                 "Let the game's bot aim and shoot (when the game provides one)");
    app.add_option("--seed", options.seed, "Seed of the world's random generator");
    app.add_option("--data-dir", options.dataDir,
                   "Folder of save files and preferences (default: the per-user data folder)");
    app.add_option("--screenshot", options.screenshotFile,
                   "Save the last frame to this PNG file at exit (window mode)");
    app.add_option("--scene", options.scene, "Start in this scene instead of the default one (development)");
    app.add_option(
           "--content-dir", options.contentDir,
           "Folder of configs and scenes (default: $PRIMAL_CONTENT_DIR, else the source tree's content/)")
        ->check(CLI::ExistingDirectory);
    app.add_option(
           "--sdk-settings", options.sdkSettingsFile,
           "SDK settings file instead of <content>/config/QuilloraSettings.json (collection addresses)")
        ->check(CLI::ExistingFile);
    app.add_option("--probe-url", options.probeUrl,
                   "Address the game GETs to tell whether it is online (default: a public HTTPS page; "
                   "./play gives the local collector's, so the game plays without internet)");
    // CLI11 throws for --help as well as for bad input. Since help exits with 0, going on has to
    // be signalled by another value, -1.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return -1;
}

std::string ContentDirectory(const AppOptions& options) {
    if (!options.contentDir.empty()) return options.contentDir;
    // A variable that is set but empty counts as unset. Its path is not checked here, while
    // --content-dir must name an existing folder.
    if (const char* env = std::getenv("PRIMAL_CONTENT_DIR"); env != nullptr && *env != 0) return env;
    return PRIMAL_DEFAULT_CONTENT_DIR;
}

std::string SdkSettingsFile(const AppOptions& options) {
    if (!options.sdkSettingsFile.empty()) return options.sdkSettingsFile;
    // With --content-dir /srv/game this gives /srv/game/config/QuilloraSettings.json.
    return (std::filesystem::path(ContentDirectory(options)) / "config" / "QuilloraSettings.json").string();
}

}  // namespace primal
