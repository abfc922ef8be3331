// The game's executable: the desktop window by default, or headless for tests and scripted runs.
#include <SDL2/SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/DemoHud.h"
#include "app/DesktopFrontEnd.h"
#include "app/GameRunner.h"
#include "engine/storage/Application.h"
#include "src/game/Install.h"

namespace {

// Only passes the request on, since very little may be done safely inside a signal handler.
void OnSignal(int) {
    primal::GameRunner::RequestStop();
}

std::string DefaultDataDir() {
    // SDL allocates this string, so it is copied and then released with SDL_free. On failure the
    // result is empty.
    char* path = SDL_GetPrefPath(engine::Application::companyName, engine::Application::productName);
    if (path == nullptr) return {};
    std::string result = path;
    SDL_free(path);
    return result;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    primal::AppOptions options;
    // A negative code means carry on; zero or more ends the program with that exit code.
    if (int code = primal::ParseCommandLine(argc, argv, options); code >= 0) return code;
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    // The game's bot plays every scene that loads under --autoplay.
    primal::Autoplay::SetBotFactory(Game::AddAutoplayBot);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // Stays null when headless, and the runner below then receives a null pointer.
    std::unique_ptr<primal::DesktopFrontEnd> window;
    if (!options.headless) {
        if (!HasDisplay()) {
            std::fprintf(stderr,
                         "No display: $DISPLAY and $WAYLAND_DISPLAY are empty. Run headless instead, e.g.\n"
                         "  primal-shot --headless --seconds 10\n"
                         "or under a virtual display:  xvfb-run -a primal-shot\n");
            return primal::GameRunner::kExitError;
        }
        window = std::make_unique<primal::DesktopFrontEnd>();
        std::string error;
        if (!window->Open(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return primal::GameRunner::kExitError;
        }
        window->AddOverlaySource(primal::DemoHud::Collect);
    }

    primal::GameRunner runner(options, window.get());
    const int code = runner.Run();
    std::printf("Primal Shot: ran %ld frames%s\n", runner.framesRun(), options.headless ? " headless" : "");
    // The window has to be destroyed while SDL is still up. Left to the end of main, its
    // destructor would run after SDL_Quit.
    window.reset();
    SDL_Quit();
    return code;
}
