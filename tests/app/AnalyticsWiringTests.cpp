// The SDK's records, end to end inside the program: start-up hooks, the platform bridge, the trace and
// the on-device store in the data folder.
#include <gtest/gtest.h>

#include <set>

#include "app/AnalyticsPipeline.h"
#include "engine/platform/eventstore/EventStore.h"
#include "tests/app/HeadlessRun.h"

using apptest::HeadlessRun;
using nlohmann::json;

namespace {

// One analytics line of the trace: its routing fields, the record's own JSON, and the event id
// copied out for the comparison with the store.
struct Record {
    std::string name, method, endpoint, eventId;
    json record;
};

// Picks the analytics lines out of a finished run's trace and keeps their order, which the pairing
// and store checks rely on. The record is JSON text held as a string inside the JSON line, so it
// is parsed a second time here.
std::vector<Record> AnalyticsLines(const HeadlessRun& run) {
    std::vector<Record> out;
    for (const json& l : run.Lines()) {
        if (l["kind"] != "analytics") continue;
        Record r{l["name"], l["method"], l["endpoint"], "", json::parse(l["record"].get<std::string>())};
        // A record without an id gets an empty string instead of throwing, and the test's own
        // check on eventId reports it.
        r.eventId = r.record.value("event_id", "");
        out.push_back(std::move(r));
    }
    return out;
}

// Splits one endpoint's names out of the mixed list, still in trace order, so names[0] is the
// first record sent to that endpoint.
std::vector<std::string> Names(const std::vector<Record>& records, const std::string& endpoint) {
    std::vector<std::string> names;
    for (const Record& r : records)
        if (r.endpoint == endpoint) names.push_back(r.name);
    return names;
}

TEST(AnalyticsWiring, FreshDataFolderRecordsInstallBeforeSessionStartOnBothEndpointsAndStoresThem) {
    HeadlessRun run;
    // Input during the session must not start another one.
    run.Script(R"({"steps": [{"do": "wait", "seconds": 1}, {"do": "tap", "point": [0.5, 0.5]},
                             {"do": "key", "key": "space"}, {"do": "wait", "frames": 5}]})");
    ASSERT_EQ(run.Run(), 0);
    const std::vector<Record> records = AnalyticsLines(run);
    // Two records, install and session_start, times two endpoints make four.
    ASSERT_GE(records.size(), 4u);

    // Each record goes to the Bigquery method and then to the Snowflake one.
    ASSERT_EQ(records.size() % 2, 0u);
    // Even indexes hold the first line of a pair and odd ones the second; the even-size assertion
    // above keeps records[i + 1] in range.
    for (std::size_t i = 0; i < records.size(); i += 2) {
        SCOPED_TRACE(records[i].name);
        EXPECT_EQ(records[i].method, "AddEvent");
        EXPECT_EQ(records[i].endpoint, "bigquery");
        EXPECT_EQ(records[i + 1].method, "addSnowflakeEvent");
        EXPECT_EQ(records[i + 1].endpoint, "snowflake");
        EXPECT_EQ(records[i + 1].name, records[i].name);
        EXPECT_EQ(records[i].record["type"], records[i].name) << "the trace names the record's own type";
        EXPECT_FALSE(records[i].eventId.empty());
    }
    for (const char* endpoint : {"bigquery", "snowflake"}) {
        const auto names = Names(records, endpoint);
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[0], "install") << endpoint;
        EXPECT_EQ(names[1], "session_start") << endpoint;
        EXPECT_EQ(std::count(names.begin(), names.end(), "session_start"), 1) << endpoint;
    }
    // Every record handed to the bridge is in the store of the data folder (uploads are off), in order.
    std::string error;
    engine::eventstore::EventStoreSettings settings;
    settings.databasePath = std::filesystem::path(run.options.dataDir) / "analytics-events.sqlite";
    // With the worker off, the test reads the rows as the run left them.
    settings.startWorker = false;
    auto store = engine::eventstore::EventStore::Open(settings, nullptr, &error);
    ASSERT_TRUE(store) << error;
    // Both lists join endpoint and id with a space, so one comparison covers membership, order and
    // which endpoint each id belongs to.
    std::vector<std::string> stored, traced;
    for (const auto& r : store->Snapshot())
        stored.push_back(std::string(engine::eventstore::EndpointName(r.endpoint)) + " " + r.id);
    for (const Record& r : records) traced.push_back(r.endpoint + " " + r.eventId);
    EXPECT_EQ(stored, traced);
    // Closes this handle before the next run opens the same database.
    store.reset();

    // The next launch with the same data folder: a session, no install, and the same advertising id.
    HeadlessRun again;
    again.options.dataDir = run.options.dataDir;
    again.options.frames = 10;
    ASSERT_EQ(again.Run(), 0);
    const auto next = AnalyticsLines(again);
    for (const char* endpoint : {"bigquery", "snowflake"}) {
        const auto names = Names(next, endpoint);
        ASSERT_FALSE(names.empty()) << endpoint;
        EXPECT_EQ(names[0], "session_start") << endpoint;
        EXPECT_EQ(std::count(names.begin(), names.end(), "install"), 0) << endpoint;
        EXPECT_EQ(std::count(names.begin(), names.end(), "idfaCollected"), 0) << "the stand-in id changed";
    }
}

TEST(AnalyticsWiring, StandInAdvertisingIdIsAStableUuidPerDevice) {
    const std::string a = primal::AnalyticsPipeline::StandInAdvertisingId("device-a");
    EXPECT_EQ(a, primal::AnalyticsPipeline::StandInAdvertisingId("device-a"));
    EXPECT_NE(a, primal::AnalyticsPipeline::StandInAdvertisingId("device-b"));
    // A UUID in text form has 32 hex digits and 4 hyphens; the assertion also keeps the indexes
    // below in range.
    ASSERT_EQ(a.size(), 36u);
    for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(a[i], '-') << a;
    EXPECT_EQ(a[14], '4') << "version 4 shape";
    // The first digit of the fourth group carries the UUID variant, which limits it to 8, 9, a or
    // b.
    EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos) << a;
}

TEST(AnalyticsWiring, UnusableCollectionAddressIsNamedAndItsRecordsStayStored) {
    HeadlessRun run;
    // Plain http to another machine would send device identifiers in clear: refused.
    run.options.sdkSettingsFile =
        apptest::WriteSdkSettings(run.dir.path() / "remote.json", "http://collector.example.com/event", "")
            .string();
    run.options.frames = 5;
    ASSERT_EQ(run.Run(), 0);
    bool named = false;
    // The kind is tested first because lines of other kinds need not have a level or text, and
    // reading a missing key from a const json is undefined.
    for (const json& l : run.Lines())
        named |= l["kind"] == "log" && l["level"] == "error" &&
                 l["text"].get<std::string>().find("BigqueryCollectionUrl") != std::string::npos;
    EXPECT_TRUE(named);
    engine::eventstore::EventStoreSettings settings;
    settings.databasePath = std::filesystem::path(run.options.dataDir) / "analytics-events.sqlite";
    settings.startWorker = false;
    auto store = engine::eventstore::EventStore::Open(settings, nullptr);
    ASSERT_TRUE(store);
    // A refused address neither stops the run nor drops its records: they wait in the store as
    // pending.
    EXPECT_GT(store->PendingCount(engine::eventstore::Endpoint::Bigquery), 0u);
}

}  // namespace
