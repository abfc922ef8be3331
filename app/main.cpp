// The game's executable. Until the window front end exists it runs the engine headless.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "engine/core/World.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"

int main(int argc, char** argv) {
    CLI::App app{"Primal Shot"};
    bool headless = false;
    long frames = 0;
    double seconds = 0;
    unsigned long long seed = 0x5EED;
    std::string dataDir;
    app.add_flag("--headless", headless, "Run without a window at simulated 60 Hz");
    app.add_option("--frames", frames, "Stop after this many frames");
    app.add_option("--seconds", seconds, "Stop after this many simulated seconds");
    app.add_option("--seed", seed, "Seed of the random generator");
    app.add_option("--data-dir", dataDir, "Folder of save files and preferences");
    CLI11_PARSE(app, argc, argv);

    if (!dataDir.empty() && !engine::Application::SetPersistentDataPath(dataDir)) return 1;
    engine::PlayerPrefs::Load();

    engine::World world(nullptr, seed);
    if (frames <= 0 && seconds <= 0) seconds = 1;
    const float step = 1.f / 60.f;
    for (long frame = 0;; ++frame) {
        if (frames > 0 && frame >= frames) break;
        if (seconds > 0 && world.time.unscaledTime >= seconds) break;
        world.RunFrame(step);
    }
    std::printf("Primal Shot: ran %ld frames headless\n", world.time.frameCount);
    return 0;
}
