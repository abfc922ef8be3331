// A headless run of the game uploads its analytics records to the local collection service: the records
// the SDK handed to the bridge arrive, each once, and the dashboard's figures count them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "engine/platform/eventstore/EventStore.h"
#include "tests/app/HeadlessRun.h"
#include "tests/tools/collector/RunningCollector.h"

using nlohmann::json;

namespace {

// event_id -> record, per endpoint.
using Records = std::map<std::string, std::map<std::string, json>>;

// Collects what the run's own trace says was recorded, keyed by endpoint and event id. The record
// is JSON stored as a string inside a JSON line, so it is parsed a second time.
Records Traced(const apptest::HeadlessRun& run) {
    Records out;
    for (const json& l : run.Lines()) {
        if (l["kind"] != "analytics") continue;
        json record = json::parse(l["record"].get<std::string>());
        // Copied out before the record is moved into the map.
        const std::string id = record["event_id"];
        out[l["endpoint"]][id] = std::move(record);
    }
    return out;
}

// Reads back what the collector stored: one directory per endpoint, with files that hold one JSON
// entry per line. The result has the same shape as the traced records, so the two can be compared
// directly.
Records Archived(const std::filesystem::path& data) {
    Records out;
    for (const char* endpoint : {"bigquery", "snowflake"}) {
        // An endpoint that received nothing may have no directory, and iterating over a missing
        // one would throw.
        if (!std::filesystem::exists(data / endpoint)) continue;
        for (const auto& file : std::filesystem::directory_iterator(data / endpoint)) {
            std::istringstream in(testsupport::ReadFile(file.path()));
            for (std::string line; std::getline(in, line);) {
                json entry = json::parse(line);
                const std::string id = entry["id"];
                // Checked before storing, because the map would otherwise hide a duplicate by
                // overwriting it.
                EXPECT_EQ(out[endpoint].count(id), 0u) << "stored twice: " << id;
                out[endpoint][id] = std::move(entry["record"]);
            }
        }
    }
    return out;
}

// Returns 0 for a type the summary does not list, so a missing type fails as a wrong count.
std::int64_t TypeCount(const json& summary, const std::string& type) {
    for (const json& t : summary["types"])
        if (t["type"] == type) return t["count"];
    return 0;
}

TEST(AnalyticsUpload, HeadlessRunDeliversEveryTracedRecordToTheCollectorOnce) {
    collectortest::RunningCollector collector;
    apptest::HeadlessRun run;
    // Both address forms: with the upload path and without it.
    run.options.sdkSettingsFile =
        apptest::WriteSdkSettings(run.dir.path() / "sdk.json", collector.Url() + "/event", collector.Url())
            .string();
    run.Script(R"({"steps": [{"do": "wait", "seconds": 0.5}, {"do": "tap", "point": [0.5, 0.5]},
                             {"do": "wait", "frames": 30}]})");
    ASSERT_EQ(run.Run(), 0);

    const Records traced = Traced(run);
    // Without this, an empty trace would skip the loop below and the test would pass without
    // comparing anything.
    ASSERT_EQ(traced.size(), 2u) << "records of both endpoints";
    const Records archived = Archived(collector.Data());
    for (const auto& [endpoint, records] : traced) {
        SCOPED_TRACE(endpoint);
        ASSERT_TRUE(archived.count(endpoint));
        // Compares whole records, so a lost, extra or altered one fails here.
        EXPECT_EQ(archived.at(endpoint), records)
            << "the collector holds exactly the traced records, unchanged";

        const json summary = collector.Summary(endpoint);
        ASSERT_TRUE(summary.is_object());
        EXPECT_EQ(summary["total_records"], records.size());
        EXPECT_EQ(TypeCount(summary, "install"), 1);
        EXPECT_EQ(TypeCount(summary, "session_start"), 1);
        EXPECT_EQ(summary["sessions"]["starts"], 1);
    }
    // Delivered records leave the device.
    engine::eventstore::EventStoreSettings settings;
    settings.databasePath = std::filesystem::path(run.options.dataDir) / "analytics-events.sqlite";
    // With no worker started, the rows are counted as the run left them.
    settings.startWorker = false;
    auto store = engine::eventstore::EventStore::Open(settings, nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->RowCount(), 0u);
}

// Two runs share one data directory: the first has no collector to talk to, the second does. The
// collector must end up with the records of both.
TEST(AnalyticsUpload, RecordsKeptWhileTheCollectorIsAwayAreDeliveredByTheNextRun) {
    apptest::HeadlessRun offline;
    // Nothing listens on this port of the collector that is not started yet.
    collector::CollectorSettings later;
    {
        // The port is given back when this scope ends, so the first run finds nobody listening
        // there.
        collectortest::RunningCollector probe;  // finds a free port, then frees it
        later.port = probe.server->Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(later.port);
    offline.options.sdkSettingsFile =
        apptest::WriteSdkSettings(offline.dir.path() / "sdk.json", url, url).string();
    offline.options.frames = 30;
    // The run has to end normally even though its uploads have nowhere to go.
    ASSERT_EQ(offline.Run(), 0);
    const Records first = Traced(offline);

    // Starts on the port that the settings file already names, so both runs can use the same file.
    collectortest::RunningCollector collector(later);
    apptest::HeadlessRun online;
    // The first run's undelivered records are kept in this directory, so the second run has to be
    // given the same one.
    online.options.dataDir = offline.options.dataDir;
    online.options.sdkSettingsFile = offline.options.sdkSettingsFile;
    online.options.frames = 30;
    ASSERT_EQ(online.Run(), 0);
    const Records second = Traced(online);

    const Records archived = Archived(collector.Data());
    for (const char* endpoint : {"bigquery", "snowflake"}) {
        SCOPED_TRACE(endpoint);
        // The lookups below throw on a missing endpoint, so all three maps are checked first.
        ASSERT_TRUE(first.count(endpoint) && second.count(endpoint) && archived.count(endpoint));
        std::map<std::string, json> both = first.at(endpoint);
        // Joins the records of both runs by event id; the archive must equal this union, with
        // nothing missing and nothing extra.
        both.insert(second.at(endpoint).begin(), second.at(endpoint).end());
        EXPECT_EQ(archived.at(endpoint), both);
    }
}

}  // namespace
