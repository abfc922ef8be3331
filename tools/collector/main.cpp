// The local event collection service: receives the game's uploaded analytics records, keeps them in
// SQLite and day files, and serves a dashboard.
#include <pthread.h>
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "tools/collector/CollectorServer.h"

// Settings are filled from the command line first, then signals are blocked, then the server
// starts; main only waits from there on. Exit code 1 means the server did not start.
int main(int argc, char** argv) {
    CLI::App app{"Primal Shot event collection service"};
    collector::CollectorSettings settings;
    settings.port = 8787;
    std::string dataDir = "collector-data";
    app.add_option("--host", settings.host, "Loopback address to listen on")->capture_default_str();
    app.add_option("--port", settings.port, "TCP port; 0 picks a free one")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--data-dir", dataDir, "Folder for collector.sqlite and the day files")
        ->capture_default_str();
    // Accepts 1024 bytes up to 64 MiB (67108864); a value outside that fails the parse.
    app.add_option("--max-body-bytes", settings.maxBodyBytes, "Largest accepted upload")
        ->check(CLI::Range(std::size_t{1024}, std::size_t{64} * 1024 * 1024))
        ->capture_default_str();
    // The macro returns from main itself on a bad option or --help, so nothing below runs in those
    // cases.
    CLI11_PARSE(app, argc, argv);
    settings.dataDir = dataDir;

    // Signals are taken by sigwait below, so every thread started from here on blocks them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Levels at or above Error share one tag, and whatever is neither that nor Warning is shown as
    // info.
    auto log = [](engine::eventstore::LogLevel level, std::string_view line) {
        const char* tag = level >= engine::eventstore::LogLevel::Error     ? "error"
                          : level == engine::eventstore::LogLevel::Warning ? "warning"
                                                                           : "info";
        std::cerr << tag << ": " << line << std::endl;
    };
    std::string error;
    auto server = collector::CollectorServer::Start(settings, log, &error);
    if (!server) return 1;
    // The port is asked of the server, since with --port 0 the setting does not hold the port that
    // was picked.
    std::cout << "collector: listening on http://" << settings.host << ":" << server->Port() << "/ (data in "
              << settings.dataDir.string() << ")" << std::endl;
    int received = 0;
    // Parks the main thread until SIGINT or SIGTERM arrives; both lead to the same orderly stop.
    sigwait(&signals, &received);
    server->Stop();
    std::cout << "collector: stopped" << std::endl;
    return 0;
}
