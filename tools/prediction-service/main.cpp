// The local prediction service: answers the game's prediction requests and records its revenue
// reports, so experiments can be tried without the publisher's servers.
#include <pthread.h>
#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "tools/prediction-service/PredictionServer.h"

// Reads the options, starts the server and then sleeps until SIGINT or SIGTERM, while requests are
// handled on the server's own threads.
int main(int argc, char** argv) {
    CLI::App app{"Primal Shot prediction service stand-in"};
    prediction::PredictionSettings settings;
    // Replaces the struct's default of 0, so the port is fixed unless --port says otherwise.
    settings.port = 8766;
    std::string dataDir = "prediction-data";
    app.add_option("--host", settings.host, "Loopback address to listen on")->capture_default_str();
    app.add_option("--port", settings.port, "TCP port; 0 picks a free one")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--data-dir", dataDir, "Folder for received.ndjson")->capture_default_str();
    app.add_option("--prediction", settings.defaultPrediction, "Answer to every prediction")
        ->capture_default_str();
    std::vector<std::string> experimentAnswers;
    // The check runs during parsing, and an empty string from it means valid. A bad entry thus
    // ends the program before the server starts, and the stoi further down only sees values that
    // already converted.
    app.add_option("--experiment-prediction", experimentAnswers,
                   "Answer for one experiment, as id=value (repeatable)")
        ->check([](const std::string& text) -> std::string {
            const auto eq = text.find('=');
            if (eq == 0 || eq == std::string::npos) return "expected id=value";
            try {
                std::size_t used = 0;
                (void)std::stoi(text.substr(eq + 1), &used);
                // stoi stops at the first non-digit, so "exp=12x" gives used = 2 against 3
                // characters after the sign and is refused.
                if (used != text.size() - eq - 1) return "the value is not an integer";
            } catch (const std::exception&) {
                // stoi throws for an empty value, for text without a leading number and for one
                // too large for int.
                return "the value is not an integer";
            }
            return {};
        });
    app.add_option("--max-body-bytes", settings.maxBodyBytes, "Largest accepted request")
        ->check(CLI::Range(std::size_t{1024}, std::size_t{16} * 1024 * 1024))
        ->capture_default_str();
    // Returns from main by itself on a parse error or a help request.
    CLI11_PARSE(app, argc, argv);
    settings.dataDir = dataDir;
    for (const std::string& answer : experimentAnswers) {
        const auto eq = answer.find('=');
        // The split is at the first '=', so an id can't contain one. If an id is repeated, the
        // last value wins.
        settings.experimentPredictions[answer.substr(0, eq)] = std::stoi(answer.substr(eq + 1));
    }

    // Signals are taken by sigwait below, so every thread started from here on blocks them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before Start, since threads inherit the mask of the thread that creates them. An
    // unblocked signal would end the process by default, and Stop would not run.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::string error;
    // Start gets a copy, so settings.host can still be printed below.
    auto server = prediction::PredictionServer::Start(settings, &error);
    if (!server) {
        std::cerr << "error: " << error << std::endl;
        return 1;
    }
    std::cout << "prediction service: listening on http://" << settings.host << ":" << server->Port()
              << "/ (received requests in " << server->ReceivedFile().string() << ")" << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    server->Stop();
    std::cout << "prediction service: stopped" << std::endl;
    return 0;
}
