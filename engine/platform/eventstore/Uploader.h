#pragma once
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/eventstore/Backoff.h"
#include "engine/platform/eventstore/Clock.h"
#include "engine/platform/eventstore/Endpoint.h"
#include "engine/platform/eventstore/LogLevel.h"
#include "engine/platform/eventstore/StoredRecord.h"
#include "engine/platform/eventstore/WireFormat.h"

namespace engine::eventstore {

class EventStore;
class HttpTransport;
struct HttpResult;

struct UploaderSettings {
    /// Collection address per endpoint, indexed by EndpointIndex(): "https://host[:port][/path]". The
    /// upload goes to that path + "/event" (unless the path already ends with "/event"). Plain http is
    /// accepted only for this machine (127.0.0.1, localhost, [::1]). Empty: the endpoint is not uploaded
    /// and its records stay stored.
    std::array<std::string, 2> urls;
    /// Records per upload, at most the wire limit of 500.
    std::size_t maxBatchRecords = wire::kMaxBatchRecords;
    /// Record text per upload; a batch stops before it (one record always goes).
    std::size_t maxBatchBytes = 1024 * 1024;
    BackoffSettings backoff{};
    /// Seed of the jitter generator; 0 takes one from the system.
    std::uint64_t jitterSeed = 0;
    /// Worker mode: real time to let records gather after the queue was empty, so a burst goes in one
    /// upload.
    std::chrono::milliseconds gatherDelay{2'000};
};

/// What one Poll() step did and when the next one has work.
struct PollResult {
    /// Uploads attempted in this step.
    std::size_t attempts = 0;
    /// Nothing is waiting to be sent at any endpoint.
    bool idle = true;
    /// When a record can next be sent (a backoff may push it into the future); valid when !idle.
    TimePoint nextPollAt{};
};

/// Counters since the uploader was made.
struct UploaderStats {
    std::uint64_t delivered = 0;  ///< records confirmed with a 2xx answer
    std::uint64_t refused = 0;    ///< records dropped because the collector refused their batch (4xx)
    std::uint64_t failures = 0;   ///< attempts that will be retried
};

/// Sends the store's records to the collection service in batches. It is a state machine: Poll() makes at
/// most one attempt per endpoint whose wait is over, so tests drive it with a manual clock; Start() runs
/// it on a worker thread for the program. A batch is marked sending while in flight and deleted only on a
/// 2xx answer; network errors, timeouts, 408, 429 and 5xx (and unexpected 3xx) are retried with backoff
/// (honouring Retry-After); other 4xx drop the batch with a log line.
class Uploader {
public:
    /// Null, with the reason in *error, when an address is not acceptable.
    static std::unique_ptr<Uploader> Create(EventStore& store, UploaderSettings settings, Clock& clock,
                                            HttpTransport& transport, LogSink log,
                                            std::string* error = nullptr);
    ~Uploader();
    Uploader(const Uploader&) = delete;
    Uploader& operator=(const Uploader&) = delete;

    /// One step at the clock's current time. Blocks while the uploads it makes are in flight.
    PollResult Poll();

    /// Runs Poll() on a worker thread, woken when the store commits records.
    void Start();
    /// Cancels the upload in flight (its records stay stored) and stops the worker. Final.
    void Stop();
    /// Worker mode: waits until the worker has nothing left to send (or only records waiting out a
    /// backoff). False when the time ran out.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);

    /// Full address uploads of an endpoint go to; empty when it is off.
    const std::string& UploadUrl(Endpoint endpoint) const;
    /// Earliest time of the next attempt for an endpoint.
    TimePoint NextAttemptAt(Endpoint endpoint) const;
    /// Failed attempts in a row for an endpoint; 0 after a success.
    int ConsecutiveFailures(Endpoint endpoint) const;
    UploaderStats Stats() const;

    /// The address an upload goes to for a configured address, or empty with the reason in error.
    static std::string ResolveUploadUrl(const std::string& address, std::string& error);

private:
    struct EndpointState {
        std::string url;
        TimePoint nextAttemptAt{};
        int failures = 0;
    };

    Uploader(EventStore& store, UploaderSettings settings, Clock& clock, HttpTransport& transport,
             LogSink log);
    void Log(LogLevel level, std::string_view text) const;
    void Handle(Endpoint endpoint, EndpointState& state, const std::vector<StoredRecord>& batch,
                const HttpResult& answer);
    void WorkerLoop();

    EventStore& _store;
    UploaderSettings _settings;
    Clock& _clock;
    HttpTransport& _transport;
    LogSink _log;
    Backoff _backoff;

    mutable std::mutex _pollMutex;  // one Poll at a time; guards the endpoint states and stats
    std::array<EndpointState, 2> _endpoints;
    UploaderStats _stats;

    std::mutex _wakeMutex;
    std::condition_variable _wake;
    bool _newRecords = false;
    bool _idle = false;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace engine::eventstore
