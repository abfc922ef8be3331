/*
 * Stores checked uploads in SQLite and works out the dashboard's figures from the stored rows.
 * Ingest writes a batch inside one transaction, lets the caller act on the new records, and then
 * commits. Summarize runs a series of grouped queries and shapes their rows into a Summary. Both
 * share one connection and one set of prepared statements, so each public method holds the mutex
 * from start to end. A record's searchable fields are copied into columns, while its full JSON is
 * kept beside them as text.
 */
#include "tools/collector/CollectorDatabase.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "engine/platform/eventstore/SqliteDatabase.h"
#include "engine/platform/eventstore/SqliteStatement.h"
#include "engine/platform/eventstore/SqliteTransaction.h"
#include "tools/collector/UtcDate.h"

namespace collector {

namespace {

using engine::eventstore::Endpoint;
using engine::eventstore::SqliteDatabase;
using engine::eventstore::SqliteError;
using engine::eventstore::SqliteStatement;
using engine::eventstore::SqliteTransaction;

// Run at each opening; IF NOT EXISTS leaves stored rows alone. The primary key is what makes a
// repeated id collide, and it includes the endpoint, so the same id may be stored once for each
// endpoint.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS records (
    endpoint INTEGER NOT NULL,
    id TEXT NOT NULL,
    type TEXT NOT NULL,
    time_ms INTEGER NOT NULL,
    received_ms INTEGER NOT NULL,
    sid TEXT,
    udid TEXT,
    level TEXT,
    retention_day INTEGER,
    record TEXT NOT NULL,
    PRIMARY KEY (endpoint, id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS records_by_type ON records (endpoint, type, time_ms);
PRAGMA user_version = 1;
)sql";

constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kBuckets[] = {60'000,     300'000, 900'000,    3'600'000,
                                     21'600'000, kDayMs,  7 * kDayMs, 30 * kDayMs};
constexpr std::size_t kTimelineSeries = 8;
constexpr std::int64_t kMaxBuckets = 96;

// Text that is empty or too long counts as absent, so its column becomes NULL; the record itself
// is still stored whole. The length is in bytes.
std::optional<std::string> ShortText(const nlohmann::ordered_json& record, const char* key,
                                     std::size_t maxLength) {
    auto field = record.find(key);
    if (field == record.end() || !field->is_string()) return std::nullopt;
    const auto& text = field->get_ref<const std::string&>();
    if (text.empty() || text.size() > maxLength) return std::nullopt;
    return text;
}

// "level" when the record has one, else "level_id"; numbers as their decimal text.
std::optional<std::string> LevelOf(const nlohmann::ordered_json& record) {
    // A "level" that is present but unusable, such as an empty string, also falls through to
    // "level_id". The number 3 and the text "3" both give "3" and so share one funnel row.
    for (const char* key : {"level", "level_id"}) {
        auto field = record.find(key);
        if (field == record.end()) continue;
        if (field->is_number_integer()) return std::to_string(field->get<std::int64_t>());
        if (field->is_number_float()) return field->dump();
        if (field->is_string() && !field->get_ref<const std::string&>().empty() &&
            field->get_ref<const std::string&>().size() <= 64) {
            return field->get<std::string>();
        }
    }
    return std::nullopt;
}

void BindOptional(SqliteStatement& statement, int index, const std::optional<std::string>& text) {
    if (text) {
        statement.Bind(index, *text);
    } else {
        statement.BindNull(index);
    }
}

std::optional<std::int64_t> AsInteger(const std::string& text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "12" gives 12, while "12a" gives nothing.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Numeric levels in number order, then the others by text.
bool LevelBefore(const Summary::FunnelLevel& a, const Summary::FunnelLevel& b) {
    // Gives 2, 10, boss, where a plain text comparison would put 10 before 2.
    auto x = AsInteger(a.level);
    auto y = AsInteger(b.level);
    if (x && y) return *x < *y;
    if (x || y) return x.has_value();
    return a.level < b.level;
}

// Picks the smallest bucket that covers the span in at most 96 steps. Times 0 and 7,200,000 (two
// hours) need 121 one-minute buckets, which is too many, but 25 of five minutes. Dividing each end
// separately counts the buckets actually touched, including partly filled ones at both ends.
std::int64_t ChooseBucket(std::int64_t first, std::int64_t last) {
    for (std::int64_t bucket : kBuckets) {
        if (last / bucket - first / bucket + 1 <= kMaxBuckets) return bucket;
    }
    return 365 * kDayMs;
}

}  // namespace

// Prepared once and reused, so bindings and row position are shared state; use them only with the
// mutex held. In each statement ?1 is the endpoint, which the run helper in Summarize relies on.
// COALESCE(udid, id) counts a device once however often it reports, and a record without a udid as
// a device of its own.
struct CollectorDatabase::Statements {
    explicit Statements(SqliteDatabase& db)
        : insert(db,
                 "INSERT OR IGNORE INTO records (endpoint, id, type, time_ms, received_ms, sid, udid, level, "
                 "retention_day, record) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
          count(db, "SELECT COUNT(*) FROM records WHERE endpoint = ?1"),
          types(db,
                "SELECT type, COUNT(*) FROM records WHERE endpoint = ?1 GROUP BY type "
                "ORDER BY COUNT(*) DESC, type"),
          span(db, "SELECT MIN(time_ms), MAX(time_ms) FROM records WHERE endpoint = ?1"),
          timeline(db,
                   "SELECT type, time_ms / ?2 AS bucket, COUNT(*) FROM records WHERE endpoint = ?1 "
                   "GROUP BY type, bucket"),
          sessionStarts(db,
                        "SELECT time_ms / 86400000 AS day, COUNT(*) FROM records "
                        "WHERE endpoint = ?1 AND type = 'session_start' GROUP BY day"),
          sessionIds(db,
                     "SELECT time_ms / 86400000 AS day, COUNT(DISTINCT sid) FROM records "
                     "WHERE endpoint = ?1 AND sid IS NOT NULL GROUP BY day"),
          installs(db,
                   "SELECT COUNT(DISTINCT COALESCE(udid, id)) FROM records "
                   "WHERE endpoint = ?1 AND type = 'install'"),
          retention(db,
                    "SELECT retention_day, COUNT(DISTINCT COALESCE(udid, id)) FROM records "
                    "WHERE endpoint = ?1 AND type = 'retention' AND retention_day IS NOT NULL "
                    "GROUP BY retention_day ORDER BY retention_day"),
          funnel(db,
                 "SELECT level, SUM(type = 'level_start'), SUM(type = 'level_success'), "
                 "SUM(type = 'level_failed') FROM records WHERE endpoint = ?1 AND level IS NOT NULL "
                 "AND type IN ('level_start', 'level_success', 'level_failed') GROUP BY level") {}

    SqliteStatement insert;
    SqliteStatement count;
    SqliteStatement types;
    SqliteStatement span;
    SqliteStatement timeline;
    SqliteStatement sessionStarts;
    SqliteStatement sessionIds;
    SqliteStatement installs;
    SqliteStatement retention;
    SqliteStatement funnel;
};

CollectorDatabase::CollectorDatabase(const std::filesystem::path& file)
    : _db(std::make_unique<SqliteDatabase>(file)) {
    // Set first, so that the statements after it wait up to five seconds for a lock held by
    // another connection instead of failing at once.
    _db->ExecuteFixed("PRAGMA busy_timeout = 5000");
    _db->ExecuteFixed("PRAGMA journal_mode = WAL");
    _db->ExecuteFixed("PRAGMA synchronous = NORMAL");
    _db->ExecuteFixed(kSchema);
    // Has to follow the schema, since SQLite can only prepare a statement against tables that
    // exist.
    _sql = std::make_unique<Statements>(*_db);
}

CollectorDatabase::~CollectorDatabase() {
    // The statements belong to the connection, so they go before it.
    _sql.reset();
    _db.reset();
}

std::optional<CollectorDatabase::IngestResult> CollectorDatabase::Ingest(const IncomingBatch& batch,
                                                                         std::int64_t receivedMs,
                                                                         const BeforeCommit& beforeCommit,
                                                                         std::string& error) {
    // Held while beforeCommit runs too, so that callback must not call back into this object: the
    // mutex is not recursive.
    std::lock_guard lock(_mutex);
    IngestResult result;
    // Starts with the repeats the parser dropped. For five entries with one repeated inside the
    // batch and one already stored, accepted is 3 and duplicates is 2.
    result.duplicates = batch.repeatedInBatch;
    try {
        SqliteTransaction tx(*_db);
        std::vector<const IncomingRecord*> fresh;
        auto& insert = _sql->insert;
        for (const auto& incoming : batch.records) {
            const auto& record = incoming.record;
            std::optional<std::int64_t> retentionDay;
            if (auto day = record.find("retention_day"); day != record.end() && day->is_number_integer()) {
                retentionDay = day->get<std::int64_t>();
            }
            insert.Reset();
            insert.Bind(1, static_cast<std::int64_t>(batch.endpoint))
                .Bind(2, incoming.id)
                .Bind(3, incoming.type)
                .Bind(4, incoming.timeMs.value_or(receivedMs))
                .Bind(5, receivedMs);
            BindOptional(insert, 6, ShortText(record, "sid", 128));
            BindOptional(insert, 7, ShortText(record, "udid", 128));
            BindOptional(insert, 8, LevelOf(record));
            if (retentionDay) {
                insert.Bind(9, *retentionDay);
            } else {
                insert.BindNull(9);
            }
            insert.Bind(10, record.dump());
            insert.Run();
            // INSERT OR IGNORE changes no row when the key already exists, which is how a stored
            // id is told from a new one.
            if (_db->Changes() == 1) {
                fresh.push_back(&incoming);
            } else {
                ++result.duplicates;
            }
        }
        insert.Reset();
        // Leaving here without Commit rolls the inserts back. A batch with nothing new skips the
        // callback and still succeeds, with accepted at 0.
        if (beforeCommit && !fresh.empty() && !beforeCommit(fresh, error)) return std::nullopt;
        tx.Commit();
        result.accepted = fresh.size();
    } catch (const SqliteError& e) {
        error = e.what();
        return std::nullopt;
    }
    return result;
}

std::int64_t CollectorDatabase::Count(Endpoint endpoint) const {
    std::lock_guard lock(_mutex);
    auto& count = _sql->count;
    count.Reset();
    count.Bind(1, static_cast<std::int64_t>(endpoint));
    std::int64_t result = count.Step() ? count.ColumnInt(0) : 0;
    count.Reset();
    return result;
}

Summary CollectorDatabase::Summarize(Endpoint endpoint) const {
    std::lock_guard lock(_mutex);
    Summary summary;
    summary.endpoint = endpoint;
    const auto endpointValue = static_cast<std::int64_t>(endpoint);
    // The closing Reset ends the read, since an unfinished one would keep holding its snapshot of
    // the database. It binds only the endpoint, so the timeline query, which also needs a bucket
    // size, is stepped by hand.
    auto run = [&](SqliteStatement& statement, auto&& onRow) {
        statement.Reset();
        statement.Bind(1, endpointValue);
        while (statement.Step()) onRow(statement);
        statement.Reset();
    };

    // Has to run first: the total decides whether there is a timeline, and the order, busiest type
    // first, decides which types get their own series.
    run(_sql->types, [&](SqliteStatement& row) {
        summary.types.push_back({std::string(row.ColumnText(0)), row.ColumnInt(1)});
        summary.totalRecords += row.ColumnInt(1);
    });

    // With no rows MIN and MAX are NULL, so there is no span to divide.
    if (summary.totalRecords > 0) {
        std::int64_t first = 0;
        std::int64_t last = 0;
        run(_sql->span, [&](SqliteStatement& row) {
            first = row.ColumnInt(0);
            last = row.ColumnInt(1);
        });
        summary.bucketMs = ChooseBucket(first, last);
        // Buckets are counted from the Unix epoch, as in the timeline query. With one-minute
        // buckets, times 650,000 and 730,000 fall in buckets 10 and 12, giving three points that
        // start at 600,000, 660,000 and 720,000.
        const std::int64_t firstBucket = first / summary.bucketMs;
        const std::int64_t buckets = last / summary.bucketMs - firstBucket + 1;
        std::map<std::string, std::size_t> seriesOf;
        for (std::size_t i = 0; i < summary.types.size() && i < kTimelineSeries; ++i) {
            seriesOf[summary.types[i].type] = i;
            summary.timeline.push_back({summary.types[i].type, {}});
        }
        if (summary.types.size() > kTimelineSeries) summary.timeline.push_back({"other", {}});
        // Each series gets all its points at zero, so quiet periods show as zeros and a bucket
        // number can serve as an index.
        for (auto& series : summary.timeline) {
            for (std::int64_t b = 0; b < buckets; ++b)
                series.points.push_back({(firstBucket + b) * summary.bucketMs, 0});
        }
        auto& timeline = _sql->timeline;
        timeline.Reset();
        timeline.Bind(1, endpointValue).Bind(2, summary.bucketMs);
        while (timeline.Step()) {
            // A type not found here means there are more than eight, so the last series is
            // "other", where the remaining types add up. The index stays in range because the lock
            // keeps Ingest from adding a record outside the span in between.
            auto found = seriesOf.find(std::string(timeline.ColumnText(0)));
            std::size_t series = found != seriesOf.end() ? found->second : summary.timeline.size() - 1;
            std::int64_t bucket = timeline.ColumnInt(1) - firstBucket;
            summary.timeline[series].points[static_cast<std::size_t>(bucket)].count += timeline.ColumnInt(2);
        }
        timeline.Reset();
    }

    // Two queries fill this map, so a day known from either one gets an entry, and the days come
    // out in order.
    std::map<std::int64_t, Summary::SessionDay> days;
    run(_sql->sessionStarts, [&](SqliteStatement& row) {
        days[row.ColumnInt(0)].sessions = row.ColumnInt(1);
        summary.sessionStarts += row.ColumnInt(1);
    });
    run(_sql->sessionIds,
        [&](SqliteStatement& row) { days[row.ColumnInt(0)].distinctSessionIds = row.ColumnInt(1); });
    for (auto& [day, figures] : days) {
        figures.day = UtcDate::FromUnixMillis(day * kDayMs).ToString();
        summary.sessionsPerDay.push_back(figures);
    }

    run(_sql->installs, [&](SqliteStatement& row) { summary.installs = row.ColumnInt(0); });
    // These four days are listed even when nobody returned; other reported days join them in
    // order.
    std::map<int, std::int64_t> retained{{1, 0}, {3, 0}, {7, 0}, {14, 0}};
    run(_sql->retention, [&](SqliteStatement& row) {
        std::int64_t day = row.ColumnInt(0);
        // Bounds what a sender can put in the list and keeps the cast to int in range.
        if (day >= 0 && day <= 3650) retained[static_cast<int>(day)] = row.ColumnInt(1);
    });
    for (const auto& [day, users] : retained) {
        Summary::RetentionDay entry{day, users, std::nullopt};
        // Without installs the rate stays empty, which avoids dividing by zero. With 40 installs
        // and 10 devices seen on day 7 it is 0.25.
        if (summary.installs > 0)
            entry.rate = static_cast<double>(users) / static_cast<double>(summary.installs);
        summary.retention.push_back(entry);
    }

    run(_sql->funnel, [&](SqliteStatement& row) {
        summary.funnel.push_back(
            {std::string(row.ColumnText(0)), row.ColumnInt(1), row.ColumnInt(2), row.ColumnInt(3)});
    });
    std::sort(summary.funnel.begin(), summary.funnel.end(), LevelBefore);
    return summary;
}

}  // namespace collector
