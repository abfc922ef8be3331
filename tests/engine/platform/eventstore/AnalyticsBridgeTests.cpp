/*
 * Feeds records to the event store by method name, the way a bridge call arrives, and checks the
 * endpoint each one lands on. The store is attached as a plain pointer, and records that arrive
 * while none is attached are only counted.
 */
#include "engine/platform/eventstore/AnalyticsBridge.h"

#include <gtest/gtest.h>

#include "engine/platform/eventstore/EventStore.h"
#include "tests/support/TestSupport.h"

namespace engine::eventstore {
namespace {

TEST(AnalyticsBridgeTest, EachBridgeMethodFeedsItsEndpoint) {
    testsupport::TempDir dir;
    EventStoreSettings settings;
    settings.databasePath = dir.path() / "events.sqlite";
    // Without the worker, records stay queued until WritePending is called below.
    settings.startWorker = false;
    auto store = EventStore::Open(settings, {});
    ASSERT_NE(store, nullptr);
    AnalyticsBridge::Attach(store.get());
    EXPECT_TRUE(AnalyticsBridge::Invoke("AddEvent", R"({"api":9,"type":"screen"})"));
    EXPECT_TRUE(AnalyticsBridge::Invoke("addSnowflakeEvent", R"({"api":11,"type":"ab_start"})"));
    // Method names are case-sensitive: only the spelling with a small "a" is known.
    EXPECT_FALSE(AnalyticsBridge::Invoke("AddSnowflakeEvent", R"({"type":"x"})"));
    EXPECT_FALSE(AnalyticsBridge::Invoke("getAdvertisingID", ""));
    ASSERT_TRUE(store->WritePending());
    AnalyticsBridge::Attach(nullptr);

    auto records = store->Snapshot();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].endpoint, Endpoint::Bigquery);
    EXPECT_EQ(records[0].type, "screen");
    EXPECT_EQ(records[1].endpoint, Endpoint::Snowflake);
    EXPECT_EQ(records[1].type, "ab_start");

    // The counter is static, so the test compares the difference and not the total.
    auto before = AnalyticsBridge::DroppedWithoutStore();
    AnalyticsBridge::AddEvent(R"({"type":"screen"})");
    EXPECT_EQ(AnalyticsBridge::DroppedWithoutStore(), before + 1);
}

}  // namespace
}  // namespace engine::eventstore
