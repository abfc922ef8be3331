#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/eventstore/LogLevel.h"

namespace engine {
class AndroidBridge;
namespace eventstore {
class CurlTransport;
class EventStore;
class SystemClock;
class Uploader;
}  // namespace eventstore
}  // namespace engine

namespace primal {

/// The device side of analytics in the program: the SDK's bridge methods ("AddEvent" for Bigquery
/// records, "addSnowflakeEvent" for Snowflake ones) put every record into the on-device event store
/// (and into the trace as kind "analytics"); the uploader sends the store to the collection
/// addresses. Store and uploader log from their worker threads: those lines reach the Debug log on
/// the main thread, in Pump.
class AnalyticsPipeline {
public:
    struct Settings {
        /// The SQLite file of the store (in the data folder).
        std::filesystem::path databasePath;
        /// Collection addresses; empty: that endpoint's records stay on the device.
        std::string bigqueryUrl;
        std::string snowflakeUrl;
        /// At exit, time allowed for sending what is stored (only while the collector answers).
        std::chrono::milliseconds exitSendBudget{3'000};
    };

    AnalyticsPipeline();
    ~AnalyticsPipeline();
    AnalyticsPipeline(const AnalyticsPipeline&) = delete;
    AnalyticsPipeline& operator=(const AnalyticsPipeline&) = delete;

    /// Opens the store and starts the uploader. A store that cannot be opened is an error line naming
    /// the file (records are then dropped and counted); an unusable address an error line naming the
    /// setting (that endpoint's records stay stored). Returns whether the store is open.
    bool Start(const Settings& settings);

    /// Registers the bridge methods under `className`: the two record methods, and
    /// "getAdvertisingID" answering `advertisingId`.
    void RegisterBridge(engine::AndroidBridge& bridge, const std::string& className,
                        std::string advertisingId);
    void UnregisterBridge(engine::AndroidBridge& bridge, const std::string& className);

    /// Main thread, once a frame: hands the workers' log lines to the Debug log.
    void Pump();

    /// Writes every record to disk, sends what the collector takes within the exit budget, stops the
    /// workers. Records not sent stay in the store for the next run.
    void Shutdown();

    /// The store (null when it could not be opened or after Shutdown).
    engine::eventstore::EventStore* store() const { return _store.get(); }

    /// An advertising identifier stand-in for the desktop: UUID-shaped, derived from the device
    /// identifier, so it stays the same for a data folder and tells nothing about the machine.
    static std::string StandInAdvertisingId(std::string_view deviceId);

private:
    void Queue(engine::eventstore::LogLevel level, std::string_view text);

    // The log queue outlives the workers that write to it (members go in reverse order).
    std::mutex _logMutex;
    std::vector<std::pair<engine::eventstore::LogLevel, std::string>> _log, _draining;

    std::unique_ptr<engine::eventstore::SystemClock> _clock;
    std::unique_ptr<engine::eventstore::CurlTransport> _transport;
    std::unique_ptr<engine::eventstore::EventStore> _store;
    std::unique_ptr<engine::eventstore::Uploader> _uploader;
    std::chrono::milliseconds _exitSendBudget{0};
};

}  // namespace primal
