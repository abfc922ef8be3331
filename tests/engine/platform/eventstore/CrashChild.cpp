// Helper program of CrashRecoveryTests: stores and uploads records until it is killed, printing
// "ack <batch> <count>" once each batch is committed.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/eventstore/CurlTransport.h"
#include "engine/platform/eventstore/EventStore.h"
#include "engine/platform/eventstore/SystemClock.h"
#include "engine/platform/eventstore/Uploader.h"

using namespace engine::eventstore;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <database> <collector address> <id prefix>\n", argv[0]);
        return 64;
    }
    EventStoreSettings storeSettings;
    storeSettings.databasePath = argv[1];
    storeSettings.maxRecordsPerTransaction = 7;  // several commits per batch: more places to die in
    auto store = EventStore::Open(storeSettings, {});
    if (!store) return 3;
    SystemClock clock;
    CurlTransport transport;
    UploaderSettings settings;
    // Both endpoints go to the same collector, so the parent finds every delivered record in one
    // place.
    settings.urls = {argv[2], argv[2]};
    settings.gatherDelay = std::chrono::milliseconds(0);
    // Larger than a transaction and unequal to it, so uploads and commits do not fall into step.
    settings.maxBatchRecords = 13;
    auto uploader = Uploader::Create(*store, settings, clock, transport, {});
    if (!uploader) return 4;
    uploader->Start();

    const char* types[] = {"install", "session_start", "screen", "level_start", "ad_revenue", "progress"};
    const std::string prefix = argv[3];
    // Far more batches than the parent waits for, so the kill meets a process that is still
    // working.
    for (int batch = 0; batch < 2000; ++batch) {
        // 5 to 21 records, which at 7 per transaction takes one to three commits.
        int count = 5 + batch % 17;
        for (int i = 0; i < count; ++i) {
            // The parent rebuilds these ids from the prefix and the ack line, so the format has to
            // match there.
            nlohmann::ordered_json record{
                {"api", 9},
                {"event_id", prefix + "-" + std::to_string(batch) + "-" + std::to_string(i)},
                {"time", 1'766'000'000'000LL + batch},
                {"type", types[(batch + i) % 6]}};
            store->Enqueue(i % 2 ? Endpoint::Snowflake : Endpoint::Bigquery, record.dump());
        }
        // The ack may be printed only after this succeeds; otherwise the parent would expect
        // records that were never committed.
        if (!store->Flush(std::chrono::seconds(30))) return 2;
        std::printf("ack %d %d\n", batch, count);
        // Output to a pipe is buffered, so without this the parent would wait for an ack that is
        // still in memory.
        std::fflush(stdout);
    }
    return 0;
}
