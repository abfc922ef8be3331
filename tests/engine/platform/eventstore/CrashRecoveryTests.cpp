/*
 * Kills a writing and uploading child process again and again, and checks after each kill that no
 * acknowledged record is gone. Ids are rebuilt from the child's ack lines and looked up in the
 * database and in the collector, which both live through all the runs. At the end an uploader in
 * this process empties the store.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "engine/platform/eventstore/CurlTransport.h"
#include "engine/platform/eventstore/EventStore.h"
#include "engine/platform/eventstore/ManualClock.h"
#include "engine/platform/eventstore/SqliteDatabase.h"
#include "engine/platform/eventstore/SqliteStatement.h"
#include "engine/platform/eventstore/Uploader.h"
#include "tests/engine/platform/eventstore/ProcessRunner.h"
#include "tests/engine/platform/eventstore/ScriptedCollector.h"
#include "tests/support/TestSupport.h"

namespace engine::eventstore {
namespace {

using std::chrono::milliseconds;

// A process that stores and uploads is killed at a pseudo-random point, ten times over the same database:
// every record it had committed must still be stored or already delivered.
TEST(CrashRecoveryTest, KilledWriterLosesNoCommittedRecord) {
    eventstoretest::ScriptedCollector collector;
    testsupport::TempDir dir;
    const auto database = dir.path() / "events.sqlite";
    std::mt19937 random(20261223);
    std::set<std::string> committed;

    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Batch numbers start at zero in each run, so the prefix is what keeps the ids of
        // different runs apart.
        const std::string prefix = "run" + std::to_string(run);
        {
            eventstoretest::ChildProcess child(
                {EVENTSTORE_CRASH_CHILD, database.string(), collector.Url(), prefix});
            ASSERT_TRUE(child.Started());
            // Between 1 and 12 acks. The fixed seed repeats the counts, though the exact moment of
            // the kill still varies.
            const int killAfter = 1 + static_cast<int>(random() % 12);
            for (int acks = 0; acks < killAfter; ++acks) {
                std::string line;
                ASSERT_TRUE(child.ReadLine(line, milliseconds(60'000))) << "the writer stopped answering";
                std::istringstream fields(line);
                std::string word;
                int batch = -1;
                int count = 0;
                fields >> word >> batch >> count;
                ASSERT_EQ(word, "ack") << line;
                // Only acknowledged batches are noted. Records of a batch cut short by the kill
                // may be stored as well, but nothing requires it.
                for (int i = 0; i < count; ++i) {
                    committed.insert(prefix + "-" + std::to_string(batch) + "-" + std::to_string(i));
                }
            }
            child.Kill();
        }
        {
            // Looks at the file directly before the store opens it; the scope closes this
            // connection first.
            SqliteDatabase db(database);
            SqliteStatement check(db, "PRAGMA integrity_check");
            ASSERT_TRUE(check.Step());
            EXPECT_EQ(check.ColumnText(0), "ok");
        }
        EventStoreSettings settings;
        settings.databasePath = database;
        settings.startWorker = false;
        auto store = EventStore::Open(settings, {});
        ASSERT_NE(store, nullptr);
        std::set<std::string> present;
        for (const auto& record : store->Snapshot()) {
            present.insert(record.id);
            EXPECT_EQ(record.state, RecordState::Pending);  // nothing stays marked in flight after a restart
        }
        // A record can be in both places when the kill came after delivery but before its row was
        // deleted, so the set takes both without complaint.
        for (const auto& [id, times] : collector.Stored()) present.insert(id);
        for (const auto& id : committed) ASSERT_TRUE(present.count(id)) << "lost " << id;
    }

    // The next start delivers whatever the killed runs left.
    EventStoreSettings settings;
    settings.databasePath = database;
    settings.startWorker = false;
    auto store = EventStore::Open(settings, {});
    // Time jumps straight to each next poll, so retry delays cost no real waiting.
    ManualClock clock;
    CurlTransport transport;
    UploaderSettings uploaderSettings;
    uploaderSettings.urls = {collector.Url(), collector.Url()};
    uploaderSettings.jitterSeed = 1;
    auto uploader = Uploader::Create(*store, uploaderSettings, clock, transport, {});
    // The bound ends the test even if the uploader never becomes idle; the row count below then
    // fails.
    for (int step = 0; step < 100; ++step) {
        PollResult result = uploader->Poll();
        if (result.idle) break;
        clock.Set(result.nextPollAt);
    }
    EXPECT_EQ(store->RowCount(), 0u);
    auto stored = collector.Stored();
    // Only presence counts. A record may arrive twice, because a kill can hide the collector's
    // answer.
    for (const auto& id : committed) EXPECT_TRUE(stored.count(id)) << "never delivered " << id;
}

}  // namespace
}  // namespace engine::eventstore
