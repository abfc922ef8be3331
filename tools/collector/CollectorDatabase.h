#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/eventstore/Endpoint.h"
#include "tools/collector/BatchParser.h"
#include "tools/collector/Summary.h"

namespace engine::eventstore {
class SqliteDatabase;
}

namespace collector {

/// The collector's SQLite store of received records (WAL), keyed by endpoint and id, so repeats are
/// dropped; it also computes the dashboard's figures. Thread-safe.
class CollectorDatabase {
public:
    struct IngestResult {
        std::size_t accepted = 0;
        std::size_t duplicates = 0;
    };
    /// Runs inside the transaction with the records that are new; returning false (with a reason) rolls
    /// the whole batch back.
    using BeforeCommit =
        std::function<bool(const std::vector<const IncomingRecord*>& fresh, std::string& error)>;

    /// Opens or creates the file; throws engine::eventstore::SqliteError naming it on failure.
    explicit CollectorDatabase(const std::filesystem::path& file);
    ~CollectorDatabase();

    /// Stores the batch's new records in one transaction. Empty, with the reason, when nothing was stored.
    std::optional<IngestResult> Ingest(const IncomingBatch& batch, std::int64_t receivedMs,
                                       const BeforeCommit& beforeCommit, std::string& error);

    Summary Summarize(engine::eventstore::Endpoint endpoint) const;

    /// Stored records of an endpoint.
    std::int64_t Count(engine::eventstore::Endpoint endpoint) const;

private:
    struct Statements;

    mutable std::mutex _mutex;
    std::unique_ptr<engine::eventstore::SqliteDatabase> _db;
    std::unique_ptr<Statements> _sql;
};

}  // namespace collector
