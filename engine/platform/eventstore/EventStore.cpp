/*
 * Stores analytics records in SQLite until they are delivered. Enqueue puts a record in a memory
 * queue; the worker, or Flush and Shutdown when there is none, writes the queue in transactions
 * that also enforce the caps. An uploader then takes records with ClaimBatch and ends each batch
 * with CompleteBatch, which deletes it, or ReleaseBatch, which makes it pending again. _queueMutex
 * guards the queue and its counters, _dbMutex the connection, statements and totals, and
 * _writeMutex admits one write pass at a time.
 */
#include "engine/platform/eventstore/EventStore.h"

#include <sqlite3.h>

#include <ctime>
#include <iterator>

#include "engine/platform/eventstore/SqliteDatabase.h"
#include "engine/platform/eventstore/SqliteStatement.h"
#include "engine/platform/eventstore/SqliteTransaction.h"
#include "engine/platform/eventstore/WireFormat.h"

namespace engine::eventstore {

namespace {

// AUTOINCREMENT does not reuse a seq, so ordering by seq is ordering by arrival. The UNIQUE pair
// lets the insert ignore repeats, and the index matches the claim query's filter and order.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS records (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    endpoint INTEGER NOT NULL,
    id TEXT NOT NULL,
    type TEXT NOT NULL,
    protected INTEGER NOT NULL,
    state INTEGER NOT NULL DEFAULT 0,
    bytes INTEGER NOT NULL,
    body TEXT NOT NULL,
    UNIQUE (endpoint, id)
);
CREATE INDEX IF NOT EXISTS records_claim ON records (endpoint, state, seq);
PRAGMA user_version = 1;
)sql";

// Records the publisher counts installs, sessions and revenue from; the caps never drop them.
bool IsProtectedType(std::string_view type) {
    // The answer is stored with the row on insert, so a change to this list affects only records
    // written afterwards. The messages in TrimLines name the same types.
    return type == "install" || type == "session_start" || type == "ad_revenue";
}

constexpr std::size_t kMaxRejectLines = 10;

}  // namespace

// Statements prepared once and reused by the methods below. Each holds one cursor and one set of
// bindings, so once the worker runs, use them only under _dbMutex and reset them before binding
// again.
struct EventStore::Statements {
    explicit Statements(SqliteDatabase& db)
        : insert(db,
                 "INSERT OR IGNORE INTO records (endpoint, id, type, protected, state, bytes, body) "
                 "VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6)"),
          claimSelect(db,
                      "SELECT seq, id, type, body, bytes FROM records "
                      "WHERE endpoint = ?1 AND state = 0 ORDER BY seq LIMIT ?2"),
          setState(db, "UPDATE records SET state = ?2 WHERE seq = ?1"),
          remove(db, "DELETE FROM records WHERE seq = ?1 RETURNING bytes"),
          pendingCount(db, "SELECT COUNT(*) FROM records WHERE endpoint = ?1 AND state = 0"),
          trimSelect(db, "SELECT seq, bytes FROM records WHERE protected = 0 AND state = 0 ORDER BY seq"),
          trimDelete(db, "DELETE FROM records WHERE protected = 0 AND state = 0 AND seq <= ?1"),
          totals(db, "SELECT COUNT(*), COALESCE(SUM(bytes), 0) FROM records"),
          snapshot(db, "SELECT seq, endpoint, id, type, body, state, bytes FROM records ORDER BY seq") {}

    SqliteStatement insert;
    SqliteStatement claimSelect;
    SqliteStatement setState;
    SqliteStatement remove;
    SqliteStatement pendingCount;
    SqliteStatement trimSelect;
    SqliteStatement trimDelete;
    SqliteStatement totals;
    SqliteStatement snapshot;
};

// Tally of one chunk, or of a whole pass when WriteRecords adds chunks up. It stays separate from
// the store's counters until the transaction has committed.
struct EventStore::WriteOutcome {
    std::int64_t rows = 0;
    std::int64_t bytes = 0;
    std::uint64_t written = 0;
    std::uint64_t duplicates = 0;
    std::uint64_t rejected = 0;
    std::vector<std::string> rejectLines;
    TrimResult trim;
};

// Covers both opening the file and the constructor's own database work: a SqliteError from either
// is logged, copied to error if given, and returned as null.
std::unique_ptr<EventStore> EventStore::Open(EventStoreSettings settings, LogSink log, std::string* error) {
    try {
        auto db = OpenDatabase(settings, log);
        return std::unique_ptr<EventStore>(
            new EventStore(std::move(settings), std::move(log), std::move(db)));
    } catch (const SqliteError& e) {
        std::string reason = std::string("eventstore: cannot open the event store: ") + e.what();
        if (log) log(LogLevel::Error, reason);
        if (error) *error = reason;
        return nullptr;
    }
}

std::unique_ptr<SqliteDatabase> EventStore::OpenDatabase(const EventStoreSettings& settings,
                                                         const LogSink& log) {
    // Runs once normally, and a second time on a fresh file if the first one turns out to be
    // damaged.
    auto prepare = [&] {
        // The timeout comes first, so the statements after it wait up to 5000 ms for another
        // connection's lock instead of failing at once.
        auto db = std::make_unique<SqliteDatabase>(settings.databasePath);
        db->ExecuteFixed("PRAGMA busy_timeout = 5000");
        {
            SqliteStatement mode(*db, "PRAGMA journal_mode = WAL");
            if (mode.Step() && mode.ColumnText(0) != "wal" && log) {
                log(LogLevel::Warning, "eventstore: " + settings.databasePath.string() +
                                           " does not support write-ahead logging; using " +
                                           std::string(mode.ColumnText(0)));
            }
        }
        // A commit is on the disk when it returns: a phone may lose power right after.
        db->ExecuteFixed("PRAGMA synchronous = FULL");
        db->ExecuteFixed(kSchema);
        return db;
    };
    try {
        return prepare();
    } catch (const SqliteError& e) {
        // Other errors, such as a locked file or a full disk, do not prove damage, so the file
        // stays in place and the error goes to Open. The connection object from prepare is already
        // destroyed here, ahead of the rename.
        if (e.Code() != SQLITE_NOTADB && e.Code() != SQLITE_CORRUPT) throw;
        // Keep the damaged file for inspection rather than deleting what it may still hold.
        auto aside = settings.databasePath;
        aside += ".corrupt-" + std::to_string(std::time(nullptr));
        // Two damaged files in the same second need different names: the first ends in the time,
        // the next in the time plus "-1".
        for (int n = 1; std::filesystem::exists(aside); ++n) {
            aside = settings.databasePath;
            aside += ".corrupt-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n);
        }
        std::error_code ec;
        std::filesystem::rename(settings.databasePath, aside, ec);
        if (ec)
            throw SqliteError(std::string(e.what()) + "; cannot move it aside: " + ec.message(), e.Code());
        // These side files belong to the database just moved away and must not be taken for the
        // new one's. An error here is ignored, as they often do not exist.
        for (const char* suffix : {"-wal", "-shm"}) {
            auto side = settings.databasePath;
            side += suffix;
            std::filesystem::remove(side, ec);
        }
        if (log) {
            log(LogLevel::Error, "eventstore: " + settings.databasePath.string() + " is damaged (" +
                                     e.what() + "); moved it to " + aside.string() +
                                     " and started a new store");
        }
        return prepare();
    }
}

// Recovers what the last run left, brings the store under its caps and only then starts the
// worker, so no locks are needed until the last line.
EventStore::EventStore(EventStoreSettings settings, LogSink log, std::unique_ptr<SqliteDatabase> db)
    : _settings(std::move(settings)),
      _log(std::move(log)),
      _db(std::move(db)),
      _sql(std::make_unique<Statements>(*_db)),
      _ids(_settings.idSeed) {
    // Zero would make every chunk empty, and the loop in WriteRecords would not advance.
    if (_settings.maxRecordsPerTransaction == 0) _settings.maxRecordsPerTransaction = 1;
    // Batches that were in flight when the last run ended were never confirmed: send them again.
    _db->ExecuteFixed("UPDATE records SET state = 0 WHERE state = 1");
    if (int resent = _db->Changes(); resent > 0) {
        Log(LogLevel::Warning,
            "eventstore: " + std::to_string(resent) +
                " records were in flight when the last run ended; they will be sent again");
    }
    LoadTotals();
    {
        SqliteTransaction tx(*_db);
        // The caps may be lower than in the last run, so they are applied before anything new
        // arrives.
        TrimResult trim = TrimToCaps(_rows, _bytes);
        tx.Commit();
        _rows -= trim.rows;
        _bytes -= trim.bytes;
        // Updated before TrimLines, which prints this total.
        _stats.droppedByCap += static_cast<std::uint64_t>(trim.rows);
        for (const auto& line : TrimLines(trim)) Log(LogLevel::Warning, line);
    }
    if (_settings.startWorker) _worker = std::thread([this] { WorkerLoop(); });
}

// The worker must be gone before the statements are, and the statements must be finalized before
// their connection closes.
EventStore::~EventStore() {
    Shutdown();
    _sql.reset();
    _db.reset();
}

// Reached from the worker as well as from calling threads, so the sink has to cope with both.
void EventStore::Log(LogLevel level, std::string_view text) const {
    if (_log) _log(level, text);
}

// Loads the totals once; later writes and deletes adjust them, so a cap check needs no table scan.
// COALESCE turns the null sum of an empty table into 0.
void EventStore::LoadTotals() {
    auto& totals = _sql->totals;
    totals.Reset();
    if (totals.Step()) {
        _rows = totals.ColumnInt(0);
        _bytes = totals.ColumnInt(1);
    }
    totals.Reset();
}

// Does no database work on the calling thread: it checks the size, copies the text and appends it
// under a short lock.
void EventStore::Enqueue(Endpoint endpoint, std::string_view recordText) {
    if (recordText.size() > _settings.maxRecordBytes) {
        // Kept in an atomic because _stats belongs to _dbMutex; Stats adds it to the rejected
        // count.
        _tooLong.fetch_add(1, std::memory_order_relaxed);
        Log(LogLevel::Error, "eventstore: refused a " + std::string(EndpointName(endpoint)) + " record of " +
                                 std::to_string(recordText.size()) + " bytes (limit " +
                                 std::to_string(_settings.maxRecordBytes) + ")");
        return;
    }
    QueuedRecord record{endpoint, std::string(recordText)};
    bool wake = false;
    {
        std::lock_guard lock(_queueMutex);
        if (_closed) {
            // fetch_add returns the old value, so only the first late record is logged.
            if (_droppedAfterClose.fetch_add(1) == 0) {
                Log(LogLevel::Warning, "eventstore: records handed over after shutdown are dropped");
            }
            return;
        }
        if (_queue.size() >= _settings.maxQueuedRecords) {
            // Only counted here; WritePending logs the sum later, so a flood does not cause a line
            // per record. The record is not in _enqueued either, so Flush does not wait for it.
            _droppedQueueFull.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        // Only the step from empty to non-empty needs a signal, because the worker looks at the
        // queue again before it sleeps.
        wake = _queue.empty();
        _queue.push_back(std::move(record));
        ++_enqueued;
    }
    if (wake) _queueChanged.notify_one();
}

// Waits until the records enqueued before the call have been dealt with, which includes refused
// and duplicate ones. Without a worker it writes on the calling thread and the timeout has no
// effect.
bool EventStore::Flush(std::chrono::milliseconds timeout) {
    if (!_worker.joinable()) {
        WritePending();
        std::lock_guard lock(_queueMutex);
        return _queue.empty();
    }
    std::unique_lock lock(_queueMutex);
    // Fixed at the start, so records that keep arriving from other threads cannot prolong the
    // wait.
    std::uint64_t target = _enqueued;
    return _processedChanged.wait_for(lock, timeout, [&] { return _processed >= target; });
}

void EventStore::WorkerLoop() {
    std::unique_lock lock(_queueMutex);
    for (;;) {
        _queueChanged.wait(lock, [&] { return _stopping || !_queue.empty(); });
        if (_queue.empty()) return;  // stopping, and nothing left
        // Released during the disk work, so Enqueue is not held up by it.
        lock.unlock();
        bool ok = WritePending();
        lock.lock();
        if (ok) continue;
        if (_stopping) {
            // Last chance before exit: one more try, then say how much is lost.
            lock.unlock();
            ok = WritePending();
            lock.lock();
            if (!ok && !_queue.empty()) {
                std::uint64_t lost = _queue.size();
                _queue.clear();
                lock.unlock();
                Log(LogLevel::Error, "eventstore: the database refused the last writes at shutdown; " +
                                         std::to_string(lost) + " records are lost");
                // Lost records count as processed too, or Flush would wait for them until its
                // timeout. MarkProcessed takes _queueMutex itself, hence the unlock before it.
                MarkProcessed(lost, false);
                lock.lock();
            }
            return;
        }
        // New records do not shorten this pause; only Shutdown does.
        _queueChanged.wait_for(lock, _settings.writeRetryDelay, [&] { return _stopping; });
    }
}

// Runs one write pass and returns false if the database refused a part of it. What was not written
// is back in the queue by then.
bool EventStore::WritePending() {
    std::lock_guard writeLock(_writeMutex);
    {
        std::lock_guard lock(_queueMutex);
        if (_queue.empty()) return true;
        // Takes the whole queue in one step and leaves an empty vector in its place, since each
        // pass ends by clearing _writing.
        _writing.swap(_queue);
    }
    std::size_t taken = _writing.size();
    bool ok = WriteRecords(_writing);
    // WriteRecords removes what it has dealt with: 1000 taken and 400 left means 600 done.
    std::size_t done = taken - _writing.size();
    if (!_writing.empty()) {
        // Unwritten records go back in front of anything enqueued meanwhile, keeping their order.
        std::lock_guard lock(_queueMutex);
        _writing.insert(_writing.end(), std::make_move_iterator(_queue.begin()),
                        std::make_move_iterator(_queue.end()));
        _queue.swap(_writing);
    }
    _writing.clear();
    if (std::uint64_t full = _droppedQueueFull.load(); full != _reportedQueueFull) {
        Log(LogLevel::Error, "eventstore: the in-memory queue was full; " +
                                 std::to_string(full - _reportedQueueFull) + " records were dropped");
        _reportedQueueFull = full;
    }
    MarkProcessed(done, done > 0);
    return ok;
}

// Writes in chunks and stops at the first one that fails, while earlier chunks stay committed.
// With a limit of 500, 1200 records go as 500, 500 and 200; if the second fails, 700 remain in
// records for the next try.
bool EventStore::WriteRecords(std::vector<QueuedRecord>& records) {
    std::size_t written = 0;
    bool ok = true;
    WriteOutcome pass;  // what all transactions of this pass did, reported once
    while (written < records.size()) {
        std::size_t count = std::min(_settings.maxRecordsPerTransaction, records.size() - written);
        WriteOutcome outcome;
        try {
            WriteChunk(records.data() + written, count, outcome);
        } catch (const SqliteError& e) {
            // Retried every writeRetryDelay: say it once per failing streak, not once per try.
            if (_lastWriteError != e.what()) {
                Log(LogLevel::Error, std::string("eventstore: cannot write ") +
                                         std::to_string(records.size() - written) +
                                         " records, keeping them in memory and trying again: " + e.what());
                _lastWriteError = e.what();
            }
            ok = false;
            break;
        }
        // Reached only after the chunk has committed, so a failed chunk adds nothing to the pass
        // and is retried whole.
        written += count;
        pass.rejected += outcome.rejected;
        for (auto& line : outcome.rejectLines) {
            if (pass.rejectLines.size() < kMaxRejectLines) pass.rejectLines.push_back(std::move(line));
        }
        pass.trim.rows += outcome.trim.rows;
        pass.trim.bytes += outcome.trim.bytes;
        // Rows and bytes add up, but this is a state, so the latest chunk decides.
        pass.trim.stillOver = outcome.trim.stillOver;
    }
    if (ok && !_lastWriteError.empty()) {
        Log(LogLevel::Warning, "eventstore: writing works again");
        _lastWriteError.clear();
    }
    ReportOutcome(pass);
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(written));
    return ok;
}

// Inserts one chunk and applies the caps in a single transaction. A SqliteError leaves before the
// commit and before any store counter changes.
void EventStore::WriteChunk(const QueuedRecord* first, std::size_t count, WriteOutcome& outcome) {
    std::lock_guard lock(_dbMutex);
    SqliteTransaction tx(*_db);
    auto& insert = _sql->insert;
    for (std::size_t i = 0; i < count; ++i) {
        const QueuedRecord& queued = first[i];
        wire::RecordScan scan = wire::ScanRecord(queued.text);
        if (!scan.error.empty()) {
            // A malformed record is counted and skipped, so it neither fails the chunk nor comes
            // back for another try.
            ++outcome.rejected;
            if (outcome.rejectLines.size() < kMaxRejectLines) {
                outcome.rejectLines.push_back("eventstore: refused a " +
                                              std::string(EndpointName(queued.endpoint)) + " record of " +
                                              std::to_string(queued.text.size()) + " bytes: " + scan.error);
            }
            continue;
        }
        // A record without a usable id gets a generated one; its text is stored unchanged.
        std::string id = wire::IsValidRecordId(scan.eventId) ? std::move(scan.eventId) : _ids.Next();
        const std::string& type = scan.type;
        // The id counts towards the size: 36 characters plus a text of 400 bytes make 436. The
        // same figure is stored in the row, so a later delete subtracts exactly what was added.
        auto bytes = static_cast<std::int64_t>(id.size() + queued.text.size());
        insert.Reset();
        insert.Bind(1, static_cast<std::int64_t>(queued.endpoint))
            .Bind(2, id)
            .Bind(3, type)
            .Bind(4, static_cast<std::int64_t>(IsProtectedType(type)))
            .Bind(5, bytes)
            .Bind(6, queued.text);
        insert.Run();
        // An ignored insert changes no row, which means this endpoint already holds a record with
        // that id.
        if (_db->Changes() == 1) {
            ++outcome.written;
            ++outcome.rows;
            outcome.bytes += bytes;
        } else {
            ++outcome.duplicates;
        }
    }
    insert.Reset();
    // The members do not include this chunk yet, so the totals it would lead to are passed in.
    // Records inserted just above can be trimmed as well.
    outcome.trim = TrimToCaps(_rows + outcome.rows, _bytes + outcome.bytes);
    tx.Commit();
    // Counters change only once the transaction is on disk.
    _rows += outcome.rows - outcome.trim.rows;
    _bytes += outcome.bytes - outcome.trim.bytes;
    _stats.written += outcome.written;
    _stats.duplicates += outcome.duplicates;
    _stats.rejected += outcome.rejected;
    _stats.droppedByCap += static_cast<std::uint64_t>(outcome.trim.rows);
    ++_stats.transactions;
}

// Deletes the oldest pending, unprotected records until both caps hold. With a cap of 10000 rows
// and 10003 present, it walks three rows and deletes up to the third one's seq. The caller commits
// and then lowers the counters.
EventStore::TrimResult EventStore::TrimToCaps(std::int64_t rows, std::int64_t bytes) {
    TrimResult result;
    std::int64_t excessRows = rows - static_cast<std::int64_t>(_settings.maxRows);
    std::int64_t excessBytes = bytes - static_cast<std::int64_t>(_settings.maxBytes);
    if (excessRows <= 0 && excessBytes <= 0) return result;
    auto& select = _sql->trimSelect;
    select.Reset();
    std::int64_t lastSeq = -1;
    while ((result.rows < excessRows || result.bytes < excessBytes) && select.Step()) {
        lastSeq = select.ColumnInt(0);
        ++result.rows;
        result.bytes += select.ColumnInt(1);
    }
    select.Reset();
    if (lastSeq >= 0) {
        // The delete has the same filter as the select, so protected or in-flight rows with a
        // lower seq survive and exactly the counted rows go.
        auto& remove = _sql->trimDelete;
        remove.Reset();
        remove.Bind(1, lastSeq).Run();
        remove.Reset();
    }
    // True when the deletable rows ran out before the excess did.
    result.stillOver = result.rows < excessRows || result.bytes < excessBytes;
    return result;
}

// Returns the lines instead of logging them, so ReportOutcome can call the sink after releasing
// _dbMutex, which guards the _stats read here.
std::vector<std::string> EventStore::TrimLines(const TrimResult& trim) {
    std::vector<std::string> lines;
    if (trim.rows > 0) {
        lines.push_back("eventstore: store over its cap of " + std::to_string(_settings.maxRows) +
                        " records / " + std::to_string(_settings.maxBytes) + " bytes; dropped the " +
                        std::to_string(trim.rows) + " oldest records (" +
                        std::to_string(_stats.droppedByCap) +
                        " since start); install, session_start and ad_revenue records are kept");
    }
    if (trim.stillOver && !_overCapWarned) {
        lines.push_back(
            "eventstore: only install, session_start, ad_revenue and in-flight records are left, and they "
            "exceed the cap; they are kept");
    }
    // The warning comes once per stretch over the cap and is armed again when a trim ends within
    // it.
    _overCapWarned = trim.stillOver;
    return lines;
}

void EventStore::ReportOutcome(const WriteOutcome& outcome) {
    for (const auto& line : outcome.rejectLines) Log(LogLevel::Error, line);
    // Only the first 10 lines of a pass are kept: 25 refused records give 10 lines and one saying
    // 15 more.
    if (outcome.rejected > outcome.rejectLines.size()) {
        Log(LogLevel::Error, "eventstore: refused " +
                                 std::to_string(outcome.rejected - outcome.rejectLines.size()) +
                                 " more malformed records in the same pass");
    }
    std::vector<std::string> lines;
    {
        std::lock_guard lock(_dbMutex);
        lines = TrimLines(outcome.trim);
    }
    for (const auto& line : lines) Log(LogLevel::Warning, line);
}

void EventStore::MarkProcessed(std::uint64_t count, bool committedNew) {
    // The listener hears of new records before Flush() waiters are released, so a caller that flushed
    // can rely on the uploader having been told.
    if (committedNew) {
        std::function<void()> listener;
        {
            std::lock_guard lock(_listenerMutex);
            // Copied so that it runs without _listenerMutex and may itself call SetCommitListener.
            // WritePending still holds _writeMutex at this point, so the listener must not call
            // Flush.
            listener = _commitListener;
        }
        if (listener) listener();
    }
    {
        std::lock_guard lock(_queueMutex);
        _processed += count;
    }
    _processedChanged.notify_all();
}

// Closes the queue, then writes what it still holds. Later calls return at once, so the destructor
// may follow an explicit call.
void EventStore::Shutdown() {
    {
        std::lock_guard lock(_queueMutex);
        if (_closed) return;
        // Both flags change under the lock that Enqueue takes, so no record can join after the
        // worker has found the queue empty and left.
        _closed = true;
        _stopping = true;
    }
    _queueChanged.notify_all();
    if (_worker.joinable()) {
        // Without a worker the rest is written here, with a single try.
        _worker.join();
    } else if (!WritePending()) {
        std::uint64_t lost = 0;
        {
            std::lock_guard lock(_queueMutex);
            lost = _queue.size();
            _queue.clear();
        }
        Log(LogLevel::Error, "eventstore: the database refused the last writes at shutdown; " +
                                 std::to_string(lost) + " records are lost");
    }
}

// Takes the oldest pending records of one endpoint and marks them as sending in the same
// transaction, so another claim or a trim leaves them alone. An empty result means nothing is
// pending, maxRecords was 0, or the database failed, which is logged.
std::vector<StoredRecord> EventStore::ClaimBatch(Endpoint endpoint, std::size_t maxRecords,
                                                 std::size_t maxBytes) {
    std::vector<StoredRecord> batch;
    if (maxRecords == 0) return batch;
    std::lock_guard lock(_dbMutex);
    try {
        SqliteTransaction tx(*_db);
        auto& select = _sql->claimSelect;
        select.Reset();
        select.Bind(1, static_cast<std::int64_t>(endpoint)).Bind(2, static_cast<std::int64_t>(maxRecords));
        std::size_t textBytes = 0;
        while (select.Step()) {
            std::string_view text = select.ColumnText(3);
            // The first record is taken whatever its size, or one larger than maxBytes would block
            // the endpoint for good. With a limit of 1000, texts of 600, 300 and 200 bytes give a
            // batch of two, as the third would make 1100.
            if (!batch.empty() && textBytes + text.size() > maxBytes) break;
            textBytes += text.size();
            StoredRecord record;
            record.seq = select.ColumnInt(0);
            record.endpoint = endpoint;
            record.id = select.ColumnText(1);
            record.type = select.ColumnText(2);
            record.text = text;
            record.bytes = select.ColumnInt(4);
            record.state = RecordState::Sending;
            batch.push_back(std::move(record));
        }
        // Ends the read before the same rows are updated.
        select.Reset();
        auto& update = _sql->setState;
        for (const auto& record : batch) {
            update.Reset();
            update.Bind(1, record.seq).Bind(2, static_cast<std::int64_t>(RecordState::Sending)).Run();
        }
        update.Reset();
        tx.Commit();
    } catch (const SqliteError& e) {
        Log(LogLevel::Error, std::string("eventstore: cannot read a batch to send: ") + e.what());
        batch.clear();
    }
    return batch;
}

// Deletes delivered records and lowers the totals by what was really removed.
void EventStore::CompleteBatch(const std::vector<StoredRecord>& batch) {
    if (batch.empty()) return;
    std::lock_guard lock(_dbMutex);
    try {
        SqliteTransaction tx(*_db);
        auto& remove = _sql->remove;
        std::int64_t rows = 0;
        std::int64_t bytes = 0;
        for (const auto& record : batch) {
            remove.Reset();
            remove.Bind(1, record.seq);
            // RETURNING yields a row only if the record still existed, so completing a batch twice
            // does not lower the totals twice.
            if (remove.Step()) {
                ++rows;
                bytes += remove.ColumnInt(0);
                remove.Run();
            }
        }
        remove.Reset();
        tx.Commit();
        // Lowered after the commit, so a failed delete leaves the totals matching the table.
        _rows -= rows;
        _bytes -= bytes;
    } catch (const SqliteError& e) {
        // They stay marked as sending and go out again at the next start; the collector drops repeats.
        Log(LogLevel::Error, std::string("eventstore: cannot delete ") + std::to_string(batch.size()) +
                                 " delivered records: " + e.what());
    }
}

// Makes an undelivered batch pending again. The records keep their seq, so they are claimed before
// newer ones, and a trim may drop the unprotected ones again. The totals do not change, as no row
// comes or goes.
void EventStore::ReleaseBatch(const std::vector<StoredRecord>& batch) {
    if (batch.empty()) return;
    std::lock_guard lock(_dbMutex);
    try {
        SqliteTransaction tx(*_db);
        auto& update = _sql->setState;
        for (const auto& record : batch) {
            update.Reset();
            update.Bind(1, record.seq).Bind(2, static_cast<std::int64_t>(RecordState::Pending)).Run();
        }
        update.Reset();
        tx.Commit();
    } catch (const SqliteError& e) {
        Log(LogLevel::Error, std::string("eventstore: cannot return ") + std::to_string(batch.size()) +
                                 " records to the queue; they go out at the next start: " + e.what());
    }
}

// Counts stored records that are free to claim; those being sent and those still in the memory
// queue are left out.
std::size_t EventStore::PendingCount(Endpoint endpoint) const {
    std::lock_guard lock(_dbMutex);
    auto& count = _sql->pendingCount;
    count.Reset();
    count.Bind(1, static_cast<std::int64_t>(endpoint));
    std::size_t result = count.Step() ? static_cast<std::size_t>(count.ColumnInt(0)) : 0;
    count.Reset();
    return result;
}

// Copies every stored record in any state, oldest first, so the result holds the whole store in
// memory.
std::vector<StoredRecord> EventStore::Snapshot() const {
    std::lock_guard lock(_dbMutex);
    std::vector<StoredRecord> records;
    auto& select = _sql->snapshot;
    select.Reset();
    while (select.Step()) {
        StoredRecord record;
        record.seq = select.ColumnInt(0);
        record.endpoint = static_cast<Endpoint>(select.ColumnInt(1));
        record.id = select.ColumnText(2);
        record.type = select.ColumnText(3);
        record.text = select.ColumnText(4);
        record.state = static_cast<RecordState>(select.ColumnInt(5));
        record.bytes = select.ColumnInt(6);
        records.push_back(std::move(record));
    }
    select.Reset();
    return records;
}

// Reads the running total without a query; records being sent are included until CompleteBatch
// deletes them.
std::size_t EventStore::RowCount() const {
    std::lock_guard lock(_dbMutex);
    return static_cast<std::size_t>(_rows);
}

std::size_t EventStore::ByteCount() const {
    std::lock_guard lock(_dbMutex);
    return static_cast<std::size_t>(_bytes);
}

EventStoreStats EventStore::Stats() const {
    std::lock_guard lock(_dbMutex);
    EventStoreStats stats = _stats;
    // Refusals for length happen in Enqueue, outside _dbMutex, and are merged into the same figure
    // here.
    stats.rejected += _tooLong.load();
    stats.droppedQueueFull = _droppedQueueFull.load();
    return stats;
}

// Replaces the previous listener. MarkProcessed may already have copied the old one and can still
// call it after this returns, so what it captured must live that long.
void EventStore::SetCommitListener(std::function<void()> listener) {
    std::lock_guard lock(_listenerMutex);
    _commitListener = std::move(listener);
}

}  // namespace engine::eventstore
