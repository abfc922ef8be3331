/*
 * Exercises the on-disk event store from queue to deletion. Enqueue puts records in memory,
 * WritePending or the worker commits them in transactions, ClaimBatch marks committed rows as
 * being sent, and CompleteBatch deletes them or ReleaseBatch gives them back. Around this path the
 * tests check duplicates, refused records, size caps, restarts, a disk that takes no writes and
 * damaged files. Most of them run without the worker, so that each write happens at a known point.
 */
#include "engine/platform/eventstore/EventStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "tests/engine/platform/eventstore/LogCapture.h"
#include "tests/engine/platform/eventstore/Numbered.h"
#include "tests/engine/platform/eventstore/UuidFormat.h"
#include "tests/support/TestSupport.h"

namespace engine::eventstore {
namespace {

using eventstoretest::LogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// Keys keep their insertion order, so equal arguments give equal text and a test can compare the
// stored text with a second call. An empty event id is left out altogether, which makes the store
// draw one.
std::string Record(const std::string& type, const std::string& eventId = "", int serial = 0) {
    nlohmann::ordered_json record;
    record["api"] = 9;
    if (!eventId.empty()) record["event_id"] = eventId;
    record["time"] = 1'766'000'000'000LL + serial;
    record["type"] = type;
    record["n"] = serial;
    return record.dump();
}

// Owns the folder and the captured log for one test. Stores are locals of the test bodies, so they
// close before the folder is removed, and a second OpenStore finds the file the first one left.
class EventStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<EventStore> OpenStore(EventStoreSettings settings = {}) {
        // Replaces any path in the settings, so all stores opened here within a test share one
        // file.
        settings.databasePath = dir.path() / "events.sqlite";
        // Zero counts as "not set" here and is replaced by a fixed seed, which makes the drawn ids
        // repeatable.
        if (settings.idSeed == 0) settings.idSeed = 7;
        std::string error;
        auto store = EventStore::Open(settings, log.Sink(), &error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }
    // Settings without the worker thread: nothing reaches the file until the test calls
    // WritePending, so counts of rows, transactions and log lines are exact.
    static EventStoreSettings Manual() {
        EventStoreSettings settings;
        settings.startWorker = false;
        return settings;
    }
    static std::vector<std::string> Ids(const std::vector<StoredRecord>& records) {
        std::vector<std::string> ids;
        for (const auto& record : records) ids.push_back(record.id);
        return ids;
    }

    testsupport::TempDir dir;
    LogCapture log;
};

TEST_F(EventStoreTest, CommittedRecordsSurviveReopenInOrderWithTheirIds) {
    {
        auto store = OpenStore(Manual());
        store->Enqueue(Endpoint::Bigquery,
                       Record("session_start", "aaaaaaaa-0000-4000-8000-000000000001", 1));
        store->Enqueue(Endpoint::Snowflake, Record("screen", "", 2));
        // An id the store cannot use does not cost the record; it is kept and gets a drawn id.
        store->Enqueue(Endpoint::Bigquery, Record("button", "not a usable id!", 3));
        ASSERT_TRUE(store->WritePending());
    }
    auto store = OpenStore(Manual());
    auto records = store->Snapshot();
    ASSERT_THAT(records, SizeIs(3));
    EXPECT_EQ(records[0].id, "aaaaaaaa-0000-4000-8000-000000000001");
    EXPECT_EQ(records[0].endpoint, Endpoint::Bigquery);
    EXPECT_EQ(records[0].type, "session_start");
    // The text comes back exactly as it was passed in, not parsed and written anew.
    EXPECT_EQ(records[0].text, Record("session_start", "aaaaaaaa-0000-4000-8000-000000000001", 1));
    EXPECT_EQ(records[1].endpoint, Endpoint::Snowflake);
    // Without a usable event_id the store draws a UUID.
    EXPECT_TRUE(eventstoretest::IsUuidV4(records[1].id)) << records[1].id;
    EXPECT_TRUE(eventstoretest::IsUuidV4(records[2].id)) << records[2].id;
    EXPECT_NE(records[1].id, records[2].id);
    // Sequence numbers rise in the order of the Enqueue calls, across both endpoints.
    EXPECT_LT(records[0].seq, records[1].seq);
    EXPECT_LT(records[1].seq, records[2].seq);
    EXPECT_EQ(store->RowCount(), 3u);
}

TEST_F(EventStoreTest, QueuedRecordsAreWrittenOneTransactionPerBatch) {
    EventStoreSettings settings = Manual();
    settings.maxRecordsPerTransaction = 1000;
    auto store = OpenStore(settings);
    for (int i = 0; i < 2500; ++i) store->Enqueue(Endpoint::Bigquery, Record("progress", "", i));
    ASSERT_TRUE(store->WritePending());
    // 2500 records at 1000 each make transactions of 1000, 1000 and 500, all within a single
    // WritePending call.
    EXPECT_EQ(store->Stats().transactions, 3u);
    EXPECT_EQ(store->Stats().written, 2500u);
    EXPECT_EQ(store->RowCount(), 2500u);
}

TEST_F(EventStoreTest, RepeatedEventIdIsStoredOncePerEndpoint) {
    auto store = OpenStore(Manual());
    const std::string id = "bbbbbbbb-0000-4000-8000-000000000002";
    store->Enqueue(Endpoint::Bigquery, Record("screen", id, 1));
    // Repeats an id that is still in the same queue; the copy after the first write repeats one
    // that is already a row. Both count as duplicates, which gives the two expected below.
    store->Enqueue(Endpoint::Bigquery, Record("screen", id, 1));
    ASSERT_TRUE(store->WritePending());
    store->Enqueue(Endpoint::Bigquery, Record("screen", id, 1));
    // The same id on the other endpoint is a new record, since an id is unique only per endpoint.
    store->Enqueue(Endpoint::Snowflake, Record("screen", id, 1));
    ASSERT_TRUE(store->WritePending());
    auto records = store->Snapshot();
    ASSERT_THAT(records, SizeIs(2));
    EXPECT_EQ(records[0].endpoint, Endpoint::Bigquery);
    EXPECT_EQ(records[1].endpoint, Endpoint::Snowflake);
    EXPECT_EQ(store->Stats().duplicates, 2u);
}

TEST_F(EventStoreTest, MalformedRecordsAreRefusedWithTheReasonAndTheRestIsKept) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // The first text lacks its closing brace, and the last holds a byte that is not valid UTF-8.
    // The others are valid JSON but break a rule about the object or its "type" and "time" fields.
    const std::vector<Case> cases = {
        {"{\"type\":\"screen\"", "not valid JSON"},
        {"[1,2,3]", "not a JSON object"},
        {R"({"time":5})", "no \"type\""},
        {R"({"type":7})", "\"type\" is not a string"},
        {R"({"type":""})", "\"type\" is empty"},
        {R"({"type":"screen","time":"noon"})", "\"time\" is not a number"},
        {"{\"type\":\"screen\",\"s\":\"\xff\"}", "not valid JSON"},
    };
    EventStoreSettings settings = Manual();
    settings.maxRecordBytes = 200;
    auto store = OpenStore(settings);
    store->Enqueue(Endpoint::Bigquery, Record("screen", "", 1));
    for (const auto& c : cases) store->Enqueue(Endpoint::Bigquery, c.text);
    // One byte over the limit. The spaces are not JSON either, but the log names the size, so
    // length is checked before the text is parsed.
    store->Enqueue(Endpoint::Snowflake, std::string(201, ' '));
    store->Enqueue(Endpoint::Bigquery, Record("button", "", 2));
    ASSERT_TRUE(store->WritePending());

    auto records = store->Snapshot();
    ASSERT_THAT(records, SizeIs(2));
    EXPECT_EQ(records[0].type, "screen");
    EXPECT_EQ(records[1].type, "button");
    for (const auto& c : cases) {
        // At least one and not exactly one, because two cases share the reason "not valid JSON".
        EXPECT_THAT(log.Matching(c.reason), SizeIs(::testing::Ge(1u))) << c.text;
    }
    EXPECT_THAT(log.Matching("refused a snowflake record of 201 bytes (limit 200)"), SizeIs(1));
    // The seven cases plus the oversized record.
    EXPECT_EQ(store->Stats().rejected, cases.size() + 1);
}

TEST_F(EventStoreTest, RowCapDropsOldestUnprotectedRecordsWithOneLogLinePerPass) {
    EventStoreSettings settings = Manual();
    settings.maxRows = 10;
    auto store = OpenStore(settings);
    store->Enqueue(Endpoint::Bigquery, Record("install", "install-1"));
    store->Enqueue(Endpoint::Bigquery, Record("session_start", "session-1"));
    store->Enqueue(Endpoint::Snowflake, Record("ad_revenue", "revenue-1"));
    // With the three records above this makes 15 rows for a cap of 10, so five must go. The three
    // above are the oldest but have protected types, so the loss falls on screen-0 to screen-4.
    for (int i = 0; i < 12; ++i)
        store->Enqueue(Endpoint::Bigquery, Record("screen", "screen-" + std::to_string(i)));
    ASSERT_TRUE(store->WritePending());

    EXPECT_EQ(store->RowCount(), 10u);
    EXPECT_THAT(Ids(store->Snapshot()),
                ElementsAre("install-1", "session-1", "revenue-1", "screen-5", "screen-6", "screen-7",
                            "screen-8", "screen-9", "screen-10", "screen-11"));
    auto lines = log.Matching("over its cap");
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines[0], HasSubstr("dropped the 5 oldest records (5 since start)"));
    EXPECT_EQ(store->Stats().droppedByCap, 5u);

    log.Clear();
    // Two more rows make 12, so screen-5 and screen-6 go. The line reports two for this pass and 5
    // + 2 = 7 since the start.
    store->Enqueue(Endpoint::Bigquery, Record("screen", "screen-12"));
    store->Enqueue(Endpoint::Bigquery, Record("screen", "screen-13"));
    ASSERT_TRUE(store->WritePending());
    lines = log.Matching("over its cap");
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines[0], HasSubstr("dropped the 2 oldest records (7 since start)"));
}

TEST_F(EventStoreTest, ByteCapDropsOldestUntilTheStoreFits) {
    EventStoreSettings settings = Manual();
    auto one = Record("screen", "screen-00");
    // A record counts with its text and its id. All ids in this test have nine characters, so each
    // record has the same size.
    const std::size_t perRecord = one.size() + std::string("screen-00").size();
    // Room for four and a half records: four fit and five do not, so six of the ten are dropped.
    settings.maxBytes = perRecord * 4 + perRecord / 2;
    auto store = OpenStore(settings);
    for (int i = 0; i < 10; ++i)
        store->Enqueue(Endpoint::Bigquery, Record("screen", "screen-0" + std::to_string(i)));
    ASSERT_TRUE(store->WritePending());
    EXPECT_LE(store->ByteCount(), settings.maxBytes);
    EXPECT_THAT(Ids(store->Snapshot()), ElementsAre("screen-06", "screen-07", "screen-08", "screen-09"));
    EXPECT_THAT(log.Matching("dropped the 6 oldest records"), SizeIs(1));
}

TEST_F(EventStoreTest, ProtectedRecordsAreKeptEvenPastTheCap) {
    EventStoreSettings settings = Manual();
    settings.maxRows = 2;
    auto store = OpenStore(settings);
    // No ids are given, so the two session starts get different drawn ids and are not taken for
    // duplicates.
    for (const char* type : {"install", "session_start", "ad_revenue", "session_start"}) {
        store->Enqueue(Endpoint::Bigquery, Record(type));
    }
    ASSERT_TRUE(store->WritePending());
    // All four types are protected, so the store stays two rows over its cap rather than lose one.
    EXPECT_EQ(store->RowCount(), 4u);
    EXPECT_THAT(log.Matching("they are kept"), SizeIs(1));
    EXPECT_EQ(store->Stats().droppedByCap, 0u);

    // Later passes drop the ordinary records first and do not repeat the warning.
    store->Enqueue(Endpoint::Bigquery, Record("screen"));
    ASSERT_TRUE(store->WritePending());
    // The new record is the only unprotected one, so it is dropped at once although it is the
    // youngest.
    EXPECT_EQ(store->RowCount(), 4u);
    EXPECT_THAT(log.Matching("they are kept"), SizeIs(1));
    EXPECT_EQ(store->Stats().droppedByCap, 1u);
}

TEST_F(EventStoreTest, InFlightRecordsAreSentAgainAfterARestart) {
    {
        auto store = OpenStore(Manual());
        for (int i = 0; i < 3; ++i)
            store->Enqueue(Endpoint::Bigquery, Record("screen", eventstoretest::Numbered("s", i)));
        ASSERT_TRUE(store->WritePending());
        // Claiming changes the state of the rows in the file, which is why the next start can tell
        // that they were in flight.
        auto batch = store->ClaimBatch(Endpoint::Bigquery, 2, 1 << 20);
        ASSERT_THAT(Ids(batch), ElementsAre("s0", "s1"));
        EXPECT_EQ(store->PendingCount(Endpoint::Bigquery), 1u);
        auto records = store->Snapshot();
        EXPECT_EQ(records[0].state, RecordState::Sending);
        EXPECT_EQ(records[2].state, RecordState::Pending);
        // The process ends here without an answer for the batch.
    }
    auto store = OpenStore(Manual());
    EXPECT_EQ(store->PendingCount(Endpoint::Bigquery), 3u);
    EXPECT_THAT(log.Matching("2 records were in flight"), SizeIs(1));
    // The two claimed records are pending again and still come first, so the restart does not
    // change the sending order.
    EXPECT_THAT(Ids(store->ClaimBatch(Endpoint::Bigquery, 500, 1 << 20)), ElementsAre("s0", "s1", "s2"));
}

TEST_F(EventStoreTest, ClaimStopsAtTheByteLimitButAlwaysTakesOneRecord) {
    auto store = OpenStore(Manual());
    for (int i = 0; i < 5; ++i)
        store->Enqueue(Endpoint::Snowflake, Record("screen", eventstoretest::Numbered("s", i)));
    store->Enqueue(Endpoint::Bigquery, Record("screen", "other"));
    ASSERT_TRUE(store->WritePending());
    // The ids differ only in one digit and the serial is zero throughout, so this length holds for
    // s0 to s4.
    const std::size_t textSize = Record("screen", "s0").size();
    // A limit of one byte still yields a record; otherwise a record larger than the limit would
    // block its endpoint for good.
    EXPECT_THAT(Ids(store->ClaimBatch(Endpoint::Snowflake, 500, 1)), ElementsAre("s0"));
    // Two texts fill the limit exactly, so reaching it is allowed and only going past it stops the
    // claim.
    EXPECT_THAT(Ids(store->ClaimBatch(Endpoint::Snowflake, 500, textSize * 2)), ElementsAre("s1", "s2"));
    // Here the record count is what stops the claim, which leaves s4 as the one pending record.
    EXPECT_THAT(Ids(store->ClaimBatch(Endpoint::Snowflake, 1, 1 << 20)), ElementsAre("s3"));
    EXPECT_EQ(store->PendingCount(Endpoint::Snowflake), 1u);
    EXPECT_EQ(store->PendingCount(Endpoint::Bigquery), 1u);
}

TEST_F(EventStoreTest, CompleteDeletesAndReleaseReturnsToPending) {
    auto store = OpenStore(Manual());
    for (int i = 0; i < 4; ++i)
        store->Enqueue(Endpoint::Bigquery, Record("screen", eventstoretest::Numbered("s", i)));
    ASSERT_TRUE(store->WritePending());
    auto first = store->ClaimBatch(Endpoint::Bigquery, 2, 1 << 20);
    // Rows already claimed are skipped, so this batch holds s2 and s3.
    auto second = store->ClaimBatch(Endpoint::Bigquery, 2, 1 << 20);
    store->CompleteBatch(first);
    store->ReleaseBatch(second);
    EXPECT_EQ(store->RowCount(), 2u);
    // The byte total falls with the deleted rows and keeps the released ones.
    EXPECT_EQ(store->ByteCount(), static_cast<std::size_t>(second[0].bytes + second[1].bytes));
    EXPECT_THAT(Ids(store->ClaimBatch(Endpoint::Bigquery, 500, 1 << 20)), ElementsAre("s2", "s3"));
}

TEST_F(EventStoreTest, FullInMemoryQueueDropsNewRecordsAndSaysHowMany) {
    EventStoreSettings settings = Manual();
    // The queue takes s0 to s2 and turns away s3 and s4. Unlike the caps on the file, which drop
    // the oldest rows, a full queue drops the newest arrivals.
    settings.maxQueuedRecords = 3;
    auto store = OpenStore(settings);
    for (int i = 0; i < 5; ++i)
        store->Enqueue(Endpoint::Bigquery, Record("screen", eventstoretest::Numbered("s", i)));
    ASSERT_TRUE(store->WritePending());
    EXPECT_THAT(Ids(store->Snapshot()), ElementsAre("s0", "s1", "s2"));
    EXPECT_THAT(log.Matching("2 records were dropped"), SizeIs(1));
    EXPECT_EQ(store->Stats().droppedQueueFull, 2u);
}

TEST_F(EventStoreTest, WorkerCommitsEverythingEnqueuedBeforeFlush) {
    auto store = OpenStore();
    int commits = 0;
    std::mutex mutex;
    store->SetCommitListener([&] {
        std::lock_guard lock(mutex);
        ++commits;
    });
    for (int i = 0; i < 1000; ++i) store->Enqueue(Endpoint::Bigquery, Record("progress", "", i));
    // Waits for the worker, so the row count can be checked at once.
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(store->RowCount(), 1000u);
    std::lock_guard lock(mutex);
    // How the worker splits the records depends on timing, so only the first commit is certain.
    EXPECT_GE(commits, 1);
}

TEST_F(EventStoreTest, ShutdownWritesWhatIsQueuedAndRefusesLaterRecords) {
    {
        auto store = OpenStore();
        for (int i = 0; i < 300; ++i) store->Enqueue(Endpoint::Snowflake, Record("screen", "", i));
        // Commits all 300 queued records before it returns to a test that never calls Flush.
        store->Shutdown();
        // Two late records but a single log line below: the message appears once, not per record.
        store->Enqueue(Endpoint::Snowflake, Record("screen", "", 999));
        store->Enqueue(Endpoint::Snowflake, Record("screen", "", 1000));
    }
    EXPECT_THAT(log.Matching("after shutdown are dropped"), SizeIs(1));
    auto store = OpenStore(Manual());
    EXPECT_EQ(store->RowCount(), 300u);
}

// The disk refuses writes (a file size limit stands in for a full disk): records stay queued, the failure
// is logged once, and everything is written once the disk takes it again.
TEST_F(EventStoreTest, RefusedWritesKeepRecordsQueuedUntilTheDiskRecovers) {
    auto store = OpenStore(Manual());
    store->Enqueue(Endpoint::Bigquery, Record("install", "first"));
    ASSERT_TRUE(store->WritePending());

    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    // A write past the limit raises this signal, whose default action ends the process. When it is
    // ignored, the write fails with an error the store can handle.
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = original;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without special rights.
    tight.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    for (int i = 0; i < 400; ++i)
        store->Enqueue(Endpoint::Bigquery, Record("screen", eventstoretest::Numbered("s", i), i));
    // Both results are kept and checked after the limit and the signal handler are restored, so
    // the test's own output is not written under the tight limit.
    bool firstTry = store->WritePending();
    bool secondTry = store->WritePending();
    setrlimit(RLIMIT_FSIZE, &original);
    signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(firstTry);
    EXPECT_FALSE(secondTry);
    EXPECT_THAT(log.Matching("keeping them in memory"), SizeIs(1));
    // Only the record from before the limit is there, so the failed transactions left no part of
    // the 400 behind.
    EXPECT_EQ(store->RowCount(), 1u);
    ASSERT_TRUE(store->WritePending());
    EXPECT_THAT(log.Matching("writing works again"), SizeIs(1));
    EXPECT_EQ(store->RowCount(), 401u);
    auto records = store->Snapshot();
    EXPECT_EQ(records.front().id, "first");
    // The retried records kept their order: "first" still leads and the last one queued is last.
    EXPECT_EQ(records.back().id, "s399");
}

TEST_F(EventStoreTest, DamagedFileIsMovedAsideAndANewStoreStarts) {
    const auto path = dir.path() / "events.sqlite";
    // Plain text without the header of an SQLite file, so it cannot be opened as a database.
    const std::string garbage(4096, 'x');
    testsupport::WriteFile(path, garbage);
    auto store = OpenStore(Manual());
    ASSERT_NE(store, nullptr);
    store->Enqueue(Endpoint::Bigquery, Record("screen"));
    EXPECT_TRUE(store->WritePending());
    EXPECT_EQ(store->RowCount(), 1u);

    auto lines = log.Matching("is damaged");
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines[0], HasSubstr(path.string()));
    int asideFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        // A search pinned to position zero is a prefix test; what follows the prefix is left open.
        if (entry.path().filename().string().rfind("events.sqlite.corrupt-", 0) == 0) {
            ++asideFiles;
            // The damaged file is kept byte for byte under its new name.
            EXPECT_EQ(testsupport::ReadFile(entry.path()), garbage);
        }
    }
    EXPECT_EQ(asideFiles, 1);
}

TEST_F(EventStoreTest, UnusableLocationIsReportedWithThePath) {
    EventStoreSettings settings = Manual();
    // The parent folders do not exist, and opening does not create them.
    settings.databasePath = dir.path() / "missing" / "folder" / "events.sqlite";
    std::string error;
    // Called directly, because OpenStore would replace the path and expects success. Failure comes
    // back as a null pointer and an error text, not as an exception.
    auto store = EventStore::Open(settings, log.Sink(), &error);
    EXPECT_EQ(store, nullptr);
    EXPECT_THAT(error, HasSubstr(settings.databasePath.string()));
    EXPECT_THAT(log.Matching("cannot open the event store"), SizeIs(1));
}

}  // namespace
}  // namespace engine::eventstore
