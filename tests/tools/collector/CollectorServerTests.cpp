/*
 * Drives a live collector over HTTP and checks its answers, the day files it leaves on disk and
 * the totals it reports. Apart from the loopback test, each test owns a RunningCollector with a
 * temporary folder and a fixed clock, which makes file names and arrival times predictable. A
 * batch goes in through Post, its records land in one NDJSON file per endpoint and UTC day, and
 * IdsInFile and Summary read them back. The last test replaces the hand-made batches with the
 * device's event store and uploader.
 */
#include "tools/collector/CollectorServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/platform/eventstore/CurlTransport.h"
#include "engine/platform/eventstore/EventStore.h"
#include "engine/platform/eventstore/ManualClock.h"
#include "engine/platform/eventstore/Uploader.h"
#include "tests/tools/collector/RunningCollector.h"

namespace collector {
namespace {

using collectortest::Batch;
using collectortest::Entry;
using collectortest::kDayMs;
using collectortest::kDec23;
using collectortest::RunningCollector;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// "time" picks the day file, and the server refuses a record without a "type".
nlohmann::ordered_json Screen(std::int64_t time) {
    return {{"api", 9}, {"time", time}, {"type", "screen"}};
}

// Keeps the order of the lines, so ElementsAre also checks the order of appending. An empty or
// broken line, or one without a string "id", throws and fails the test.
std::vector<std::string> IdsInFile(const std::filesystem::path& file) {
    std::vector<std::string> ids;
    std::istringstream lines(testsupport::ReadFile(file));
    for (std::string line; std::getline(lines, line);) ids.push_back(nlohmann::json::parse(line)["id"]);
    return ids;
}

// The iterator throws when root does not exist, so the checks for an empty result also need the
// data folder to be there before anything is stored. Directory order is unspecified, hence the
// comparison without order.
std::vector<std::string> FilesUnder(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".ndjson") {
            files.push_back(std::filesystem::relative(entry.path(), root).string());
        }
    }
    return files;
}

TEST(CollectorServerTest, StoresABatchAndAppendsOneFilePerEndpointAndDay) {
    RunningCollector collector;
    // "b" lies one millisecond before midnight UTC, so this one batch has to be split over two day
    // files.
    auto first =
        collector.Post(Batch("bigquery", {Entry("a", Screen(kDec23 + 1000)), Entry("b", Screen(kDec23 - 1)),
                                          Entry("c", Screen(kDec23 + 2000))}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(nlohmann::json::parse(first->body), nlohmann::json({{"accepted", 3}, {"duplicates", 0}}));
    auto second = collector.Post(Batch("snowflake", {Entry("d", {{"type", "ab_start"}, {"ab_name", "x"}})}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 200);

    EXPECT_THAT(FilesUnder(collector.Data()),
                UnorderedElementsAre("bigquery/2026-12-23.ndjson", "bigquery/2026-12-22.ndjson",
                                     "snowflake/2026-12-23.ndjson"));
    EXPECT_THAT(IdsInFile(collector.Data() / "bigquery" / "2026-12-23.ndjson"), ElementsAre("a", "c"));
    EXPECT_THAT(IdsInFile(collector.Data() / "bigquery" / "2026-12-22.ndjson"), ElementsAre("b"));
    // A record without a time goes to the day it arrived; each line keeps the record as sent.
    auto line = nlohmann::ordered_json::parse(
        testsupport::ReadFile(collector.Data() / "snowflake" / "2026-12-23.ndjson"));
    EXPECT_EQ(line["id"], "d");
    EXPECT_EQ(line["received_ms"], kDec23 + 12 * 3'600'000LL);
    // The dump shows the key order too, so the line was parsed as ordered_json; plain
    // nlohmann::json sorts its keys and would put "ab_name" first.
    EXPECT_EQ(line["record"].dump(), R"({"type":"ab_start","ab_name":"x"})");
    EXPECT_EQ(collector.Summary("bigquery")["total_records"], 3);
    EXPECT_EQ(collector.Summary("snowflake")["total_records"], 1);
}

TEST(CollectorServerTest, RepeatedIdsAreDroppedWithinAndAcrossBatches) {
    RunningCollector collector;
    // "a" comes twice in one request, so ids have to be compared inside a batch too, not just with
    // those already stored.
    auto first = collector.Post(Batch(
        "bigquery", {Entry("a", Screen(kDec23)), Entry("b", Screen(kDec23)), Entry("a", Screen(kDec23))}));
    ASSERT_TRUE(first);
    EXPECT_EQ(nlohmann::json::parse(first->body), nlohmann::json({{"accepted", 2}, {"duplicates", 1}}));
    // "b" is already stored and "c" is new. The answer is still 200, so a sender can treat a
    // repeated record as delivered.
    auto second = collector.Post(Batch("bigquery", {Entry("b", Screen(kDec23)), Entry("c", Screen(kDec23))}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 200);
    EXPECT_EQ(nlohmann::json::parse(second->body), nlohmann::json({{"accepted", 1}, {"duplicates", 1}}));
    // The same id under the other endpoint is another record.
    auto third = collector.Post(Batch("snowflake", {Entry("a", Screen(kDec23))}));
    ASSERT_TRUE(third);
    EXPECT_EQ(nlohmann::json::parse(third->body)["accepted"], 1);

    EXPECT_THAT(IdsInFile(collector.Data() / "bigquery" / "2026-12-23.ndjson"), ElementsAre("a", "b", "c"));
    // Summary asks for bigquery by default, so the snowflake "a" is not in this 3.
    EXPECT_EQ(collector.Summary()["total_records"], 3);
}

TEST(CollectorServerTest, MalformedBatchesGet400WithTheReasonAndNothingIsStored) {
    RunningCollector collector;
    // Each body is paired with a part of the expected error text. The second and third put path
    // parts into the endpoint and the id. In the fourth the first record is valid, so the refusal
    // has to cover the whole batch and not just records[1].
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "body is not valid JSON"},
        {R"({"endpoint":"../../tmp","records":[{"id":"a","record":{"type":"x"}}]})", "\"endpoint\" must be"},
        {R"({"endpoint":"bigquery","records":[{"id":"a/../../b","record":{"type":"x"}}]})", "records[0].id"},
        {R"({"endpoint":"bigquery","records":[{"id":"a","record":{"type":"x"}},{"id":"b","record":{}}]})",
         "records[1]: record has no \"type\""},
    };
    for (const auto& [body, reason] : cases) {
        auto result = collector.Post(body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << body;
        EXPECT_THAT(nlohmann::json::parse(result->body)["error"].get<std::string>(), HasSubstr(reason))
            << body;
    }
    // The body is a valid batch, so only the content type can cause the 415.
    auto wrongType = collector.Post(Batch("bigquery", {Entry("a", Screen(kDec23))}).dump(), "text/plain");
    ASSERT_TRUE(wrongType);
    EXPECT_EQ(wrongType->status, 415);
    EXPECT_THAT(FilesUnder(collector.Data()), IsEmpty());
    EXPECT_EQ(collector.Summary()["total_records"], 0);
}

TEST(CollectorServerTest, OversizedBodyGets413AndNothingIsStored) {
    CollectorSettings settings;
    settings.maxBodyBytes = 4096;
    RunningCollector collector(settings);
    nlohmann::ordered_json record = Screen(kDec23);
    // The padding alone is longer than the 4096-byte limit, whatever the size of the JSON around
    // it.
    record["padding"] = std::string(5000, 'p');
    auto result = collector.Post(Batch("bigquery", {Entry("big", record)}));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 413);
    EXPECT_THAT(nlohmann::json::parse(result->body)["error"].get<std::string>(),
                HasSubstr("larger than 4096 bytes"));
    EXPECT_THAT(FilesUnder(collector.Data()), IsEmpty());
    EXPECT_EQ(collector.Summary()["total_records"], 0);
}

TEST(CollectorServerTest, StorageFailureGets500AndTheRetryStoresEverythingOnce) {
    RunningCollector collector;
    // A file where the endpoint's folder belongs makes the day file impossible to write.
    testsupport::WriteFile(collector.Data() / "bigquery", "in the way");
    const auto batch = Batch("bigquery", {Entry("a", Screen(kDec23)), Entry("b", Screen(kDec23))});
    auto failed = collector.Post(batch);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(collector.Summary()["total_records"], 0);
    EXPECT_FALSE(collector.log.Matching("could not store a batch of 2 bigquery records").empty());

    std::filesystem::remove(collector.Data() / "bigquery");
    auto retried = collector.Post(batch);
    ASSERT_TRUE(retried);
    // If the failed attempt had left its ids marked as seen, this would report 2 duplicates and
    // the records would be lost.
    EXPECT_EQ(nlohmann::json::parse(retried->body), nlohmann::json({{"accepted", 2}, {"duplicates", 0}}));
    EXPECT_THAT(IdsInFile(collector.Data() / "bigquery" / "2026-12-23.ndjson"), ElementsAre("a", "b"));
}

TEST(CollectorServerTest, UnknownPagesAnswer404AndHealthAnswersOk) {
    RunningCollector collector;
    auto missing = collector.client->Get("/../../etc/passwd");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    auto health = collector.client->Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(nlohmann::json::parse(health->body)["ok"], true);
}

TEST(CollectorServerTest, ListensOnLoopbackAddressesOnly) {
    for (const std::string host : {"127.0.0.1", "127.1.2.3", "::1", "localhost"}) {
        EXPECT_TRUE(CollectorServer::IsLoopbackHost(host)) << host;
    }
    for (const std::string host :
         {"0.0.0.0", "192.168.1.4", "::", "127.0.0.1.example.com", "127.0.0", "127.0.0.256", ""}) {
        EXPECT_FALSE(CollectorServer::IsLoopbackHost(host)) << host;
    }
    testsupport::TempDir dir;
    CollectorSettings settings;
    settings.dataDir = dir.path();
    settings.host = "0.0.0.0";
    std::string error;
    EXPECT_EQ(CollectorServer::Start(settings, {}, &error), nullptr);
    EXPECT_THAT(error, HasSubstr("loopback"));
}

// The device side and the collector together: what the store uploads arrives once, even when the device
// sends records again that the collector already has.
TEST(CollectorServerTest, TakesUploadsFromTheEventStoreAndDropsResentRecords) {
    using namespace engine::eventstore;
    // Declared before the store and the uploader, so it is destroyed after them; the database file
    // lies in its temporary folder, beside "data".
    RunningCollector collector;
    EventStoreSettings storeSettings;
    storeSettings.databasePath = collector.dir.path() / "device.sqlite";
    // The test itself decides when records are written and sent, through WritePending and Poll.
    storeSettings.startWorker = false;
    auto store = EventStore::Open(storeSettings, {});
    ManualClock clock;
    CurlTransport transport;
    UploaderSettings settings;
    settings.urls = {collector.Url(), collector.Url()};
    settings.jitterSeed = 3;
    auto uploader = Uploader::Create(*store, settings, clock, transport, {});
    ASSERT_NE(uploader, nullptr);
    // Each call builds the same 30 records. i % 3 is 0 for ten of them (0, 3, .. 27), which go to
    // Snowflake; the other twenty go to Bigquery.
    auto enqueueAll = [&] {
        for (int i = 0; i < 30; ++i) {
            // Adding 10 keeps the suffix at two digits, 10 to 39, so the ids have equal length.
            // The times span 29 seconds and stay within one day file per endpoint.
            nlohmann::ordered_json record{
                {"api", 9},
                {"event_id", "3f2c1a9e-1b2c-4d5e-8f90-0000000000" + std::to_string(10 + i)},
                {"time", kDec23 + i * 1000},
                {"type", i % 2 ? "screen" : "button"}};
            store->Enqueue(i % 3 ? Endpoint::Bigquery : Endpoint::Snowflake, record.dump());
        }
        ASSERT_TRUE(store->WritePending());
        // Poll does its work in the loop condition, hence the empty body. The limit of 10 keeps an
        // uploader that never gets idle from hanging the test. The clock is not advanced, so the
        // upload has to finish without a wait.
        for (int step = 0; step < 10 && !uploader->Poll().idle; ++step) {
        }
    };
    enqueueAll();
    EXPECT_EQ(store->RowCount(), 0u);
    EXPECT_EQ(collector.Summary("bigquery")["total_records"], 20);
    EXPECT_EQ(collector.Summary("snowflake")["total_records"], 10);
    enqueueAll();
    // The rows leave the store although the collector dropped the records as duplicates.
    EXPECT_EQ(store->RowCount(), 0u);
    EXPECT_EQ(collector.Summary("bigquery")["total_records"], 20);
    EXPECT_EQ(collector.Summary("snowflake")["total_records"], 10);
    EXPECT_EQ(IdsInFile(collector.Data() / "bigquery" / "2026-12-23.ndjson").size(), 20u);
    // 30 records sent twice: this counts what the collector acknowledged, not what it stored.
    EXPECT_EQ(uploader->Stats().delivered, 60u);
}

}  // namespace
}  // namespace collector
