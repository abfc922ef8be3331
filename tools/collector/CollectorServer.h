#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/eventstore/LogLevel.h"
#include "tools/collector/BatchParser.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace collector {

class CollectorDatabase;
class NdjsonArchive;

struct CollectorSettings {
    /// Holds collector.sqlite and the <endpoint>/<day>.ndjson files; created when missing.
    std::filesystem::path dataDir;
    /// A loopback address: the service has no authentication, so it never listens beyond this machine.
    std::string host = "127.0.0.1";
    /// 0 picks a free port.
    int port = 0;
    /// Largest accepted upload body.
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    BatchLimits limits{};
    /// Arrival time in milliseconds since 1970; the system clock when empty.
    std::function<std::int64_t()> nowMs;
};

/// The local collection service: POST /event takes upload batches, GET / is the dashboard,
/// GET /api/summary?endpoint=.. its figures as JSON, GET /healthz answers {"ok":true}.
class CollectorServer {
public:
    /// Listening on return; null with the reason in *error when the address, port or data folder is unusable.
    static std::unique_ptr<CollectorServer> Start(CollectorSettings settings, engine::eventstore::LogSink log,
                                                  std::string* error = nullptr);
    ~CollectorServer();
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    int Port() const { return _port; }
    /// Stops listening and waits for requests in progress.
    void Stop();

    /// True for 127.0.0.0/8, ::1 and localhost.
    static bool IsLoopbackHost(const std::string& host);

private:
    CollectorServer(CollectorSettings settings, engine::eventstore::LogSink log);
    void Log(engine::eventstore::LogLevel level, const std::string& text) const;
    void HandleEvent(const httplib::Request& request, httplib::Response& response);
    void HandleDashboard(const httplib::Request& request, httplib::Response& response);
    void HandleSummary(const httplib::Request& request, httplib::Response& response);
    std::int64_t NowMs() const;

    CollectorSettings _settings;
    engine::eventstore::LogSink _log;
    BatchParser _parser;
    std::unique_ptr<CollectorDatabase> _db;
    std::unique_ptr<NdjsonArchive> _archive;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<bool> _stopped{false};
};

}  // namespace collector
