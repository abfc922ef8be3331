/*
 * Tests the uploader end to end: records go into a real store, travel through curl and arrive at a
 * scripted collector on the loopback address. Most tests use Rig, where no worker runs and the
 * test itself calls Poll and moves a manual clock, so backoff waits of a minute cost no real time
 * and can be compared exactly. The worker tests at the end use the system clock and running
 * threads instead, and synchronise through the collector's wait functions. Checks are made on both
 * ends: what the collector stored and what the store still holds.
 */
#include "engine/platform/eventstore/Uploader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/platform/eventstore/CurlTransport.h"
#include "engine/platform/eventstore/EventStore.h"
#include "engine/platform/eventstore/ManualClock.h"
#include "engine/platform/eventstore/SystemClock.h"
#include "tests/engine/platform/eventstore/LogCapture.h"
#include "tests/engine/platform/eventstore/Numbered.h"
#include "tests/engine/platform/eventstore/ProcessRunner.h"
#include "tests/engine/platform/eventstore/ScriptedCollector.h"
#include "tests/support/TestSupport.h"

namespace engine::eventstore {
namespace {

using eventstoretest::LogCapture;
using eventstoretest::Reply;
using eventstoretest::ScriptedCollector;
using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Given to the uploaders and to ExpectedWaits alike, so both draw the same jitter and the waits
// can be compared for equality.
constexpr std::uint64_t kJitterSeed = 4242;

// The tests expect event_id to reach the collector as the id of the uploaded record, so ids must
// be distinct within one store.
std::string Record(const std::string& id, const std::string& type = "screen") {
    return nlohmann::ordered_json{{"api", 9}, {"event_id", id}, {"time", 1'766'000'000'000LL}, {"type", type}}
        .dump();
}

// The backoff rule as documented, with the Retry-After a failure carried.
std::vector<std::int64_t> ExpectedWaits(const std::vector<std::optional<int>>& retryAfter) {
    // One generator serves the whole run with one draw per failure, even where Retry-After wins
    // below; skipping a draw would shift the later waits.
    std::mt19937_64 random(kJitterSeed);
    std::vector<std::int64_t> waits;
    for (std::size_t i = 0; i < retryAfter.size(); ++i) {
        // The nominal wait doubles from 1000 ms: failure 0 gives 1000, failure 3 gives 8000, and
        // failure 6 reaches the 64000 ceiling. Bounding the shift at 20 keeps it from overflowing
        // on long runs.
        std::int64_t nominal = std::min<std::int64_t>(64'000, 1'000LL << std::min<std::size_t>(i, 20));
        // The wait falls between half the nominal value and the full value, both included. For a
        // nominal 1000 the draw is taken modulo 501, which gives 500 to 1000 ms.
        std::int64_t half = nominal / 2;
        std::int64_t wait =
            half + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(nominal - half + 1));
        // Retry-After can lengthen a wait but not shorten it: 7 s turns a first wait of at most
        // 1000 ms into 7000, while 0 s leaves the jittered value.
        if (retryAfter[i]) wait = std::max<std::int64_t>(wait, *retryAfter[i] * 1000LL);
        waits.push_back(wait);
    }
    return waits;
}

/// A manual store, a manual clock, curl and a scripted collector, wired like the program does.
class Rig {
public:
    explicit Rig(milliseconds requestTimeout = milliseconds(5'000), std::string snowflakePrefix = "/sf")
        : transport(TransportSettings(requestTimeout)) {
        EventStoreSettings storeSettings;
        storeSettings.databasePath = dir.path() / "events.sqlite";
        // Without the worker, nothing is written behind the test's back; Add writes the records
        // itself.
        storeSettings.startWorker = false;
        store = EventStore::Open(storeSettings, log.Sink());
        // A fixed start makes each run the same; after this, time moves when a test calls Set.
        clock.Set(TimePoint(std::chrono::hours(1000)));
        UploaderSettings settings;
        // The first address serves Bigquery and the second Snowflake. The prefix gives the two
        // different paths on one collector, so a request sent to the wrong address shows up.
        settings.urls = {collector.Url(), collector.Url(snowflakePrefix)};
        settings.jitterSeed = kJitterSeed;
        std::string error;
        uploader = Uploader::Create(*store, settings, clock, transport, log.Sink(), &error);
        // A fatal ASSERT cannot be used in a constructor, so a failed Create is reported here and
        // the test goes on.
        EXPECT_NE(uploader, nullptr) << error;
    }

    // Static so that tests without a Rig can share it. These timeouts run in real time, since curl
    // knows nothing of the manual clock.
    static CurlTransportSettings TransportSettings(milliseconds requestTimeout) {
        CurlTransportSettings settings;
        settings.connectTimeout = milliseconds(2'000);
        settings.requestTimeout = requestTimeout;
        return settings;
    }

    // Returns the ids in the order they were queued, such as r0, r1, r2 for a count of 3. A second
    // call on the same rig needs another prefix, or the ids repeat.
    std::vector<std::string> Add(Endpoint endpoint, int count, const std::string& prefix = "r") {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) {
            ids.push_back(prefix + std::to_string(i));
            store->Enqueue(endpoint, Record(ids.back()));
        }
        EXPECT_TRUE(store->WritePending());
        return ids;
    }

    /// Polls, moving the clock to each next attempt, until nothing is left; returns the waits > 0.
    std::vector<std::int64_t> DriveUntilIdle(int maxSteps = 60) {
        std::vector<std::int64_t> waits;
        for (int step = 0; step < maxSteps; ++step) {
            PollResult result = uploader->Poll();
            if (result.idle) return waits;
            // The clock stands still during Poll, so the difference is the exact wait the uploader
            // chose.
            auto wait = std::chrono::duration_cast<milliseconds>(result.nextPollAt - clock.Now()).count();
            // Zero waits just mean there is more to send now. Leaving them out lets a test without
            // failures expect an empty list.
            if (wait > 0) waits.push_back(wait);
            clock.Set(result.nextPollAt);
        }
        // The step limit turns an uploader that keeps asking for another poll into a test failure
        // instead of an endless loop.
        ADD_FAILURE() << "the uploader never ran out of work";
        return waits;
    }

    void ExpectEachDeliveredOnce(const std::vector<std::string>& ids) {
        // This is a copy, so indexing it with a missing id adds a 0 and fails the comparison with
        // 1. The size check then catches ids that were stored but not expected: a stored a and x
        // against an expected a gives 2, not 1.
        auto stored = collector.Stored();
        for (const auto& id : ids) EXPECT_EQ(stored[id], 1) << id;
        EXPECT_EQ(stored.size(), ids.size());
        EXPECT_THAT(collector.SentAgainAfterSuccess(), IsEmpty());
        EXPECT_EQ(store->RowCount(), 0u);
    }

    // The order of the members matters. They are destroyed from last to first, so the uploader
    // goes before the store, transport and clock it was given, and the log outlives the sinks that
    // write to it.
    testsupport::TempDir dir;
    LogCapture log;
    ScriptedCollector collector;
    ManualClock clock;
    CurlTransport transport;
    std::unique_ptr<EventStore> store;
    std::unique_ptr<Uploader> uploader;
};

// Each case runs on a fresh rig, so its failure count and jitter start from the beginning. Every
// scripted failure must cost exactly one wait, and the records must still arrive once.
TEST(UploaderTest, RetryableAnswersAreRetriedWithTheExactBackoffUntilDelivered) {
    struct Case {
        std::string name;
        std::vector<Reply> replies;
        std::vector<std::optional<int>> retryAfter;
    };
    auto repeat = [](int times, Reply reply) {
        return std::vector<Reply>(static_cast<std::size_t>(times), reply);
    };
    // retryAfter has one entry per scripted failure, with {} for an answer that carried none. Nine
    // failures go past the ceiling: the nominal waits run 1, 2, 4, 8, 16, 32 and then 64 s three
    // times.
    const std::vector<Case> cases = {
        {"500 three times", repeat(3, Reply::WithStatus(500)), {{}, {}, {}}},
        {"503 asking for 7 s", {Reply::WithStatus(503, 7)}, {7}},
        {"429 asking for 30 s, then 429", {Reply::WithStatus(429, 30), Reply::WithStatus(429)}, {30, {}}},
        {"429 asking for 0 s", {Reply::WithStatus(429, 0)}, {0}},
        {"502 nine times reaches the cap", repeat(9, Reply::WithStatus(502)),
         std::vector<std::optional<int>>(9)},
        {"408", {Reply::WithStatus(408)}, {{}}},
        {"unexpected redirect", {Reply::WithStatus(307)}, {{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        auto ids = rig.Add(Endpoint::Bigquery, 20);
        rig.collector.Script(c.replies);
        auto waits = rig.DriveUntilIdle();
        EXPECT_EQ(waits, ExpectedWaits(c.retryAfter));
        for (auto wait : waits) EXPECT_LE(wait, 64'000);
        // The extra request is the successful one: once the script is used up, the collector
        // accepts.
        EXPECT_THAT(rig.collector.Requests(), SizeIs(c.replies.size() + 1));
        rig.ExpectEachDeliveredOnce(ids);
        EXPECT_EQ(rig.uploader->ConsecutiveFailures(Endpoint::Bigquery), 0);
        EXPECT_THAT(rig.log.Matching("failed (HTTP"), SizeIs(c.replies.size()));
        EXPECT_EQ(rig.uploader->Stats().delivered, 20u);
    }
}

TEST(UploaderTest, UnreachableCollectorKeepsRecordsAndBacksOff) {
    Rig rig;
    auto ids = rig.Add(Endpoint::Bigquery, 10);
    // The port is closed from here on, so the attempts fail at connecting and the collector sees
    // no request.
    rig.collector.Stop();
    std::vector<std::int64_t> waits;
    for (int attempt = 1; attempt <= 4; ++attempt) {
        PollResult result = rig.uploader->Poll();
        EXPECT_EQ(result.attempts, 1u);
        ASSERT_FALSE(result.idle);
        EXPECT_EQ(rig.store->PendingCount(Endpoint::Bigquery), 10u);
        EXPECT_EQ(rig.uploader->ConsecutiveFailures(Endpoint::Bigquery), attempt);
        waits.push_back(
            std::chrono::duration_cast<milliseconds>(result.nextPollAt - rig.clock.Now()).count());
        // Polling before the wait is over makes no attempt.
        rig.clock.Set(result.nextPollAt - milliseconds(1));
        EXPECT_EQ(rig.uploader->Poll().attempts, 0u);
        rig.clock.Set(result.nextPollAt);
    }
    EXPECT_EQ(waits, ExpectedWaits({{}, {}, {}, {}}));
    // Four lines for eight polls: the polls made 1 ms too early must not log a failure either.
    EXPECT_THAT(rig.log.Matching("failed ("), SizeIs(4));
    rig.collector.Restart();
    // The loop left the clock at the time of the next attempt, so the upload goes at once and no
    // wait is recorded.
    EXPECT_THAT(rig.DriveUntilIdle(), IsEmpty());
    rig.ExpectEachDeliveredOnce(ids);
}

// The 300 ms limit passes in real time while Poll blocks on the held request; the retry after it
// depends on the manual clock.
TEST(UploaderTest, TimedOutUploadIsRetried) {
    Rig rig(milliseconds(300));
    auto ids = rig.Add(Endpoint::Snowflake, 5);
    rig.collector.Script({Reply::Hang()});
    PollResult first = rig.uploader->Poll();
    // Lets the held handler finish. It stores nothing and records 500, so the retry does not count
    // as a repeat after success.
    rig.collector.ReleaseHung();
    EXPECT_EQ(first.attempts, 1u);
    EXPECT_EQ(rig.uploader->ConsecutiveFailures(Endpoint::Snowflake), 1);
    EXPECT_THAT(rig.log.Matching("timed out"), SizeIs(1));
    EXPECT_EQ(rig.store->PendingCount(Endpoint::Snowflake), 5u);
    // Spends the backoff here, which is why the drive below expects no waits.
    rig.clock.Set(first.nextPollAt);
    EXPECT_THAT(rig.DriveUntilIdle(), IsEmpty());
    rig.ExpectEachDeliveredOnce(ids);
}

// The 600 records make a batch of 500 and one of 100. The first is refused for good: it is neither
// retried nor followed by a backoff, so the collector ends with 100 ids while the store is empty.
TEST(UploaderTest, RefusedBatchIsDroppedWithALogLineAndTheNextBatchStillGoes) {
    for (int status : {400, 401, 404, 413, 422}) {
        SCOPED_TRACE(status);
        Rig rig;
        auto ids = rig.Add(Endpoint::Bigquery, 600);
        rig.collector.Script({Reply::WithStatus(status, {}, R"({"error":"records[0].id: bad"})")});
        EXPECT_THAT(rig.DriveUntilIdle(), IsEmpty());
        auto requests = rig.collector.Requests();
        ASSERT_THAT(requests, SizeIs(2));
        EXPECT_THAT(requests[0].ids, SizeIs(500));
        EXPECT_THAT(requests[1].ids, SizeIs(100));
        EXPECT_EQ(rig.collector.StoredCount(), 100u);
        EXPECT_EQ(rig.store->RowCount(), 0u);
        auto lines = rig.log.Matching("refused 500 bigquery records");
        ASSERT_THAT(lines, SizeIs(1));
        EXPECT_THAT(lines[0], HasSubstr("HTTP " + std::to_string(status)));
        // The collector's own error text has to reach the log, since the dropped records can no
        // longer be inspected in the store.
        EXPECT_THAT(lines[0], HasSubstr("records[0].id: bad"));
        EXPECT_THAT(lines[0], HasSubstr("dropped"));
        EXPECT_EQ(rig.uploader->Stats().refused, 500u);
    }
}

// The collector stores the 20 ids but answers 500, so the uploader cannot know they arrived and
// must send the same batch again. The collector counts them as duplicates, and each id stays
// stored once.
TEST(UploaderTest, LostAnswerIsRepairedByTheCollectorDroppingTheRepeat) {
    Rig rig;
    auto ids = rig.Add(Endpoint::Bigquery, 20);
    rig.collector.Script({Reply::StoreButAnswer(500)});
    EXPECT_EQ(rig.DriveUntilIdle(), ExpectedWaits({{}}));
    auto requests = rig.collector.Requests();
    ASSERT_THAT(requests, SizeIs(2));
    EXPECT_EQ(requests[0].ids, ids);
    EXPECT_EQ(requests[1].ids, ids);
    rig.ExpectEachDeliveredOnce(ids);
}

// Endpoints may be served in any order, so requests are sorted out by their endpoint field. The
// 1200 Bigquery records must arrive as 500, 500 and 200, and the 30 Snowflake records in one
// request.
TEST(UploaderTest, BatchesHoldAtMost500RecordsOldestFirstAndGoToTheirEndpointAddress) {
    Rig rig;
    auto bigquery = rig.Add(Endpoint::Bigquery, 1200, "b");
    auto snowflake = rig.Add(Endpoint::Snowflake, 30, "s");
    EXPECT_THAT(rig.DriveUntilIdle(), IsEmpty());
    std::vector<std::size_t> bigquerySizes;
    std::vector<std::string> bigqueryOrder;
    for (const auto& request : rig.collector.Requests()) {
        if (request.endpoint == "bigquery") {
            EXPECT_EQ(request.path, "/event");
            bigquerySizes.push_back(request.ids.size());
            bigqueryOrder.insert(bigqueryOrder.end(), request.ids.begin(), request.ids.end());
        } else {
            EXPECT_EQ(request.endpoint, "snowflake");
            EXPECT_EQ(request.path, "/sf/event");
            // Comparing with the full list also fails if the 30 records were split over several
            // requests.
            EXPECT_EQ(request.ids, snowflake);
        }
    }
    EXPECT_THAT(bigquerySizes, ElementsAre(500, 500, 200));
    // The ids of the three batches, joined in arrival order, must equal the order of queueing,
    // which proves oldest first across batches as well as inside them.
    EXPECT_EQ(bigqueryOrder, bigquery);
    auto all = bigquery;
    all.insert(all.end(), snowflake.begin(), snowflake.end());
    rig.ExpectEachDeliveredOnce(all);
}

TEST(UploaderTest, AddressesMustUseTlsUnlessTheyStayOnThisMachine) {
    struct Case {
        std::string address;
        std::string resolved;  // empty: refused
    };
    // The event path is added once: an address that already ends in it stays as it is, and a
    // trailing slash is not doubled. Plain http is accepted for loopback hosts. A host name that
    // merely begins with the loopback digits, or has them before an @, is still remote and
    // refused.
    const std::vector<Case> cases = {
        {"https://collect.example.com", "https://collect.example.com/event"},
        {"https://collect.example.com/", "https://collect.example.com/event"},
        {"https://collect.example.com:8443/event", "https://collect.example.com:8443/event"},
        {"https://collect.example.com/v2", "https://collect.example.com/v2/event"},
        {"http://127.0.0.1:8787", "http://127.0.0.1:8787/event"},
        {"http://localhost:8787/event", "http://localhost:8787/event"},
        {"http://[::1]:8787", "http://[::1]:8787/event"},
        {"http://collect.example.com", ""},
        {"http://127.0.0.1@collect.example.com", ""},
        {"http://127.0.0.1.example.com", ""},
        {"ftp://collect.example.com", ""},
        {"https://collect.example.com/?key=1", ""},
        {"https://", ""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Uploader::ResolveUploadUrl(c.address, error), c.resolved) << c.address;
        // The error text must be set exactly when the address is refused.
        EXPECT_EQ(error.empty(), !c.resolved.empty()) << c.address << ": " << error;
    }

    testsupport::TempDir dir;
    EventStoreSettings storeSettings;
    storeSettings.databasePath = dir.path() / "events.sqlite";
    storeSettings.startWorker = false;
    auto store = EventStore::Open(storeSettings, {});
    ManualClock clock;
    CurlTransport transport;
    UploaderSettings settings;
    // The first address is valid and the second is not, so one bad address must be enough to make
    // Create fail.
    settings.urls = {"https://collect.example.com", "http://collect.example.com"};
    std::string error;
    EXPECT_EQ(Uploader::Create(*store, settings, clock, transport, {}, &error), nullptr);
    EXPECT_THAT(error, HasSubstr("plain http"));
}

TEST(UploaderTest, VerifiesTheCollectorCertificate) {
    if (!std::filesystem::exists("/usr/bin/openssl")) GTEST_SKIP() << "openssl is not installed";
    testsupport::TempDir keys;
    auto cert = (keys.path() / "cert.pem").string();
    auto key = (keys.path() / "key.pem").string();
    // Makes a self-signed certificate. The address goes in as an IP subject alternative name
    // because the client connects by IP, and -nodes leaves the key without a passphrase, so the
    // server can load it unattended.
    auto made = eventstoretest::RunProgram(
        {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
         "subjectAltName=IP:127.0.0.1"},
        milliseconds(30'000));
    ASSERT_EQ(made.status, 0) << "openssl could not make a certificate";

    ScriptedCollector secure(cert, key);
    testsupport::TempDir dir;
    LogCapture log;
    EventStoreSettings storeSettings;
    storeSettings.databasePath = dir.path() / "events.sqlite";
    storeSettings.startWorker = false;
    auto store = EventStore::Open(storeSettings, log.Sink());
    store->Enqueue(Endpoint::Bigquery, Record("tls-1"));
    ASSERT_TRUE(store->WritePending());
    ManualClock clock;
    UploaderSettings settings;
    settings.urls = {secure.Url(), ""};
    settings.jitterSeed = kJitterSeed;

    {
        // An unknown issuer is refused: the record stays, nothing reached the handler.
        CurlTransport transport(Rig::TransportSettings(milliseconds(5'000)));
        auto uploader = Uploader::Create(*store, settings, clock, transport, log.Sink());
        ASSERT_NE(uploader, nullptr);
        uploader->Poll();
        EXPECT_EQ(uploader->ConsecutiveFailures(Endpoint::Bigquery), 1);
        EXPECT_THAT(secure.Requests(), IsEmpty());
        EXPECT_EQ(store->PendingCount(Endpoint::Bigquery), 1u);
    }
    {
        // A new uploader on the same store starts without the backoff of the first, so the kept
        // record goes out at once although the clock has not moved.
        CurlTransportSettings trusting = Rig::TransportSettings(milliseconds(5'000));
        // The certificate signed itself, so it can serve as its own trust bundle.
        trusting.caBundlePath = cert;
        CurlTransport transport(trusting);
        auto uploader = Uploader::Create(*store, settings, clock, transport, log.Sink());
        uploader->Poll();
        EXPECT_EQ(uploader->ConsecutiveFailures(Endpoint::Bigquery), 0);
        EXPECT_EQ(secure.StoredCount(), 1u);
        EXPECT_EQ(store->RowCount(), 0u);
    }
}

// Runs the store and uploader with their own threads and the system clock. The uploader is created
// but not started, so a test can set its script first. As in Rig, the members are declared so that
// the uploader is destroyed before what it uses.
class UploaderWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventStoreSettings storeSettings;
        storeSettings.databasePath = dir.path() / "events.sqlite";
        store = EventStore::Open(storeSettings, log.Sink());
        ASSERT_NE(store, nullptr);
        UploaderSettings settings;
        settings.urls = {collector.Url(), collector.Url()};
        // No gathering pause, so the tests do not wait for a batch to fill.
        settings.gatherDelay = milliseconds(0);
        settings.jitterSeed = kJitterSeed;
        uploader = Uploader::Create(*store, settings, clock, transport, log.Sink());
        ASSERT_NE(uploader, nullptr);
    }

    testsupport::TempDir dir;
    LogCapture log;
    ScriptedCollector collector;
    SystemClock clock;
    CurlTransport transport{Rig::TransportSettings(milliseconds(10'000))};
    std::unique_ptr<EventStore> store;
    std::unique_ptr<Uploader> uploader;
};

TEST_F(UploaderWorkerTest, DeliversRecordsAsTheyArrive) {
    uploader->Start();
    for (int i = 0; i < 50; ++i) store->Enqueue(Endpoint::Bigquery, Record(eventstoretest::Numbered("a", i)));
    // No flush comes before this wait, so the records must get from the queue to the collector
    // through the worker threads alone.
    ASSERT_TRUE(collector.WaitForStored(50, milliseconds(20'000)));
    for (int i = 0; i < 50; ++i)
        store->Enqueue(Endpoint::Snowflake, Record(eventstoretest::Numbered("b", i)));
    ASSERT_TRUE(store->Flush());
    // The collector stores ids before the uploader has handled the answer, so counting rows needs
    // this wait. The flush before it makes sure the new records are in the store first.
    ASSERT_TRUE(uploader->WaitUntilIdle(milliseconds(20'000)));
    EXPECT_EQ(collector.StoredCount(), 100u);
    EXPECT_EQ(store->RowCount(), 0u);
    uploader->Stop();
    EXPECT_THAT(collector.SentAgainAfterSuccess(), IsEmpty());
}

// The wait for the held request ensures that Stop hits an upload in progress and not an idle
// uploader.
TEST_F(UploaderWorkerTest, StopCancelsTheUploadInFlightAndKeepsItsRecords) {
    collector.Script({Reply::Hang()});
    uploader->Start();
    for (int i = 0; i < 5; ++i) store->Enqueue(Endpoint::Bigquery, Record(eventstoretest::Numbered("h", i)));
    ASSERT_TRUE(collector.WaitForHung(milliseconds(20'000)));
    // Stop must come before the release; otherwise the upload could end with the collector's 500
    // and count as an ordinary failure.
    uploader->Stop();
    collector.ReleaseHung();
    // All five stay pending, however many of them the held request carried.
    EXPECT_EQ(store->PendingCount(Endpoint::Bigquery), 5u);
    EXPECT_EQ(collector.StoredCount(), 0u);
    // A cancelled upload must not be logged as a failed one.
    EXPECT_THAT(log.Matching("failed ("), IsEmpty());
}

}  // namespace
}  // namespace engine::eventstore
