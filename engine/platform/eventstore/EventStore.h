#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/eventstore/Endpoint.h"
#include "engine/platform/eventstore/LogLevel.h"
#include "engine/platform/eventstore/RecordIdGenerator.h"
#include "engine/platform/eventstore/StoredRecord.h"

namespace engine::eventstore {

class SqliteDatabase;

struct EventStoreSettings {
    /// The SQLite file; created when missing.
    std::filesystem::path databasePath;
    /// Cap on stored records; past it the oldest records are dropped (protected types excepted).
    std::size_t maxRows = 20'000;
    /// Cap on stored bytes (ids plus record texts), with the same rule.
    std::size_t maxBytes = 8 * 1024 * 1024;
    /// Longest record text accepted; longer ones are refused with a log line.
    std::size_t maxRecordBytes = 32 * 1024;
    /// Records written per transaction by the worker.
    std::size_t maxRecordsPerTransaction = 1'000;
    /// Records held in memory while the disk cannot take them; past it new records are dropped.
    std::size_t maxQueuedRecords = 20'000;
    /// Real time between two write attempts while the disk keeps failing.
    std::chrono::milliseconds writeRetryDelay{1'000};
    /// false: no worker thread; the owner calls WritePending() (tests step the store by hand).
    bool startWorker = true;
    /// Seed of the id generator; 0 takes one from the system.
    std::uint64_t idSeed = 0;
};

/// Counters since the store was opened.
struct EventStoreStats {
    std::uint64_t written = 0;           ///< records committed to the database
    std::uint64_t duplicates = 0;        ///< records whose id was already stored
    std::uint64_t rejected = 0;          ///< malformed or oversized records refused
    std::uint64_t droppedByCap = 0;      ///< stored records removed to keep under the caps
    std::uint64_t droppedQueueFull = 0;  ///< records refused because the in-memory queue was full
    std::uint64_t transactions = 0;      ///< write transactions committed by WritePending/the worker
};

/// Durable on-device queue of analytics records in SQLite (WAL). Enqueue() only copies the text into an
/// in-memory queue; a worker thread writes the queue in batches, one transaction per batch, and keeps the
/// store under its caps. The uploader claims, completes and releases batches.
class EventStore {
public:
    /// Opens (or creates) the database. A file that is not a database or is damaged is renamed aside
    /// (".corrupt-<time>") with an error line and a new store is started; other failures return null and
    /// put the reason in *error.
    static std::unique_ptr<EventStore> Open(EventStoreSettings settings, LogSink log,
                                            std::string* error = nullptr);
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    /// Hands one record to the store. Never waits for the disk: safe to call every frame.
    void Enqueue(Endpoint endpoint, std::string_view recordText);

    /// Waits until every record enqueued before the call is committed (or refused). False when the
    /// time ran out, for instance while the disk keeps failing.
    bool Flush(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    /// Writes what is queued now on the calling thread (the worker's job; for stores without a worker).
    /// False when the database refused the write; the records stay queued.
    bool WritePending();

    /// Writes everything pending and stops the worker. Later Enqueue() calls are counted and dropped.
    void Shutdown();

    /// Marks up to maxRecords of the oldest pending records of an endpoint as sending and returns them
    /// (oldest first). Stops before maxBytes of text, but always returns at least one record if any.
    std::vector<StoredRecord> ClaimBatch(Endpoint endpoint, std::size_t maxRecords, std::size_t maxBytes);
    /// Deletes records of a claimed batch (delivered, or refused for good).
    void CompleteBatch(const std::vector<StoredRecord>& batch);
    /// Puts records of a claimed batch back to pending, to be sent again.
    void ReleaseBatch(const std::vector<StoredRecord>& batch);

    /// Pending (not sending) records of an endpoint.
    std::size_t PendingCount(Endpoint endpoint) const;
    /// Every stored record, oldest first.
    std::vector<StoredRecord> Snapshot() const;
    std::size_t RowCount() const;
    std::size_t ByteCount() const;
    EventStoreStats Stats() const;

    /// Called (from the writing thread) after each pass that committed new records.
    void SetCommitListener(std::function<void()> listener);

private:
    struct QueuedRecord {
        Endpoint endpoint;
        std::string text;
    };
    struct Statements;
    struct WriteOutcome;
    struct TrimResult {
        std::int64_t rows = 0;
        std::int64_t bytes = 0;
        bool stillOver = false;
    };

    EventStore(EventStoreSettings settings, LogSink log, std::unique_ptr<SqliteDatabase> db);
    static std::unique_ptr<SqliteDatabase> OpenDatabase(const EventStoreSettings& settings,
                                                        const LogSink& log);
    void Log(LogLevel level, std::string_view text) const;
    void LoadTotals();
    void WorkerLoop();
    bool WriteRecords(std::vector<QueuedRecord>& records);
    void WriteChunk(const QueuedRecord* first, std::size_t count, WriteOutcome& outcome);
    TrimResult TrimToCaps(std::int64_t rows, std::int64_t bytes);
    std::vector<std::string> TrimLines(const TrimResult& trim);
    void ReportOutcome(const WriteOutcome& outcome);
    void MarkProcessed(std::uint64_t count, bool committedNew);

    EventStoreSettings _settings;
    LogSink _log;

    // Game-thread side: held only to push or swap.
    mutable std::mutex _queueMutex;
    std::condition_variable _queueChanged;
    std::condition_variable _processedChanged;
    std::vector<QueuedRecord> _queue;
    std::uint64_t _enqueued = 0;
    std::uint64_t _processed = 0;
    bool _stopping = false;
    bool _closed = false;
    std::atomic<std::uint64_t> _droppedQueueFull{0};
    std::atomic<std::uint64_t> _droppedAfterClose{0};
    std::atomic<std::uint64_t> _tooLong{0};
    std::uint64_t _reportedQueueFull = 0;  // guarded by _writeMutex
    std::string _lastWriteError;           // guarded by _writeMutex

    // Database side.
    mutable std::mutex _dbMutex;
    std::unique_ptr<SqliteDatabase> _db;
    std::unique_ptr<Statements> _sql;
    RecordIdGenerator _ids;
    std::int64_t _rows = 0;
    std::int64_t _bytes = 0;
    bool _overCapWarned = false;
    EventStoreStats _stats;
    std::mutex _listenerMutex;
    std::function<void()> _commitListener;
    std::mutex _writeMutex;  // one writing pass at a time (worker, Flush, Shutdown)
    std::vector<QueuedRecord> _writing;

    std::thread _worker;
};

}  // namespace engine::eventstore
