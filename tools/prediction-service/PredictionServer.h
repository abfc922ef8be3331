#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace prediction {

struct PredictionSettings {
    /// Holds received.ndjson; created when missing.
    std::filesystem::path dataDir;
    /// A loopback address: the service has no authentication, so it never listens beyond this machine.
    std::string host = "127.0.0.1";
    /// 0 picks a free port.
    int port = 0;
    /// Largest accepted request body.
    std::size_t maxBodyBytes = 256 * 1024;
    /// The answer to every prediction, unless its experiment has its own below.
    int defaultPrediction = 1;
    std::map<std::string, int> experimentPredictions;
    /// Requests kept in memory for GET /api/received (the file keeps them all).
    std::size_t maxKept = 10000;
    /// Arrival time in milliseconds since 1970; the system clock when empty.
    std::function<std::int64_t()> nowMs;
};

/// The local stand-in of the publisher's prediction service. POST /ml_features and POST /ml_revenue
/// take a form whose field "data" holds a JSON object; a prediction answers
/// {"err":false,"prediction":"<n>"}, a revenue report {"err":false}, a bad request 400 with
/// {"err":true,"message":..}. Every request to those paths is appended to <data>/received.ndjson as
/// {"path","received_ms","accepted","raw","data"} ("raw" is the field as sent, "data" its parse when it
/// is a JSON object; key order kept) and listed, in
/// arrival order, by GET /api/received (?path= filters). GET /healthz answers {"ok":true}.
class PredictionServer {
public:
    /// Listening on return; null with the reason in *error when the address, port or folder is unusable.
    static std::unique_ptr<PredictionServer> Start(PredictionSettings settings, std::string* error = nullptr);
    ~PredictionServer();
    PredictionServer(const PredictionServer&) = delete;
    PredictionServer& operator=(const PredictionServer&) = delete;

    int Port() const { return _port; }
    std::filesystem::path ReceivedFile() const { return _settings.dataDir / "received.ndjson"; }
    /// Stops listening and waits for requests in progress.
    void Stop();

    /// True for 127.0.0.0/8, ::1 and localhost.
    static bool IsLoopbackHost(const std::string& host);

private:
    explicit PredictionServer(PredictionSettings settings);
    void HandleFeatures(const httplib::Request& request, httplib::Response& response);
    void HandleRevenue(const httplib::Request& request, httplib::Response& response);
    void HandleReceived(const httplib::Request& request, httplib::Response& response);
    /// The parsed "data" object, or a 400 answer written to `response` and nothing.
    std::optional<nlohmann::ordered_json> ReadData(const httplib::Request& request,
                                                   httplib::Response& response);
    /// Records one request: what was sent (`raw`, the "data" field or else the body) and its parse.
    void Keep(const std::string& path, bool accepted, const nlohmann::ordered_json* data,
              const std::string& raw);
    std::int64_t NowMs() const;

    PredictionSettings _settings;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<bool> _listenEnded{false};
    std::atomic<bool> _stopped{false};
    std::mutex _mutex;
    std::ofstream _file;
    std::vector<std::string> _kept;
};

}  // namespace prediction
