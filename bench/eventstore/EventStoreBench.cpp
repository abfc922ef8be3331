// Game-thread cost of handing over a record, and what batching buys when writing to SQLite.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/eventstore/BenchFolder.h"
#include "engine/platform/eventstore/EventStore.h"

namespace {

using engine::eventstore::Endpoint;
using engine::eventstore::EventStore;
using engine::eventstore::EventStoreSettings;
using Clock = std::chrono::steady_clock;

// A record of the size the SDK's level records have.
std::string TypicalRecord(int serial) {
    // The serial changes the event id and the time, so records differ while their size stays the
    // same. The ordered type keeps the fields in the order written here.
    nlohmann::ordered_json record{
        {"api", 9},
        {"event_id", "3f2c1a9e-1b2c-4d5e-8f90-" + std::to_string(100000000000LL + serial)},
        {"time", 1'797'984'000'000LL + serial},
        {"sid", "5d41402abc4b2a76b9719d911017c592"},
        {"app_id", "com.example.primalshot"},
        {"version", "1.0.0"},
        {"os", "android"},
        {"os_version", 33},
        {"udid", "0123456789abcdef"},
        {"ab_weaponOrder", 0},
        {"level_id", 5003},
        {"replay", false},
        {"type", "level_start"}};
    return record.dump();
}

// Takes the sample at index fraction * size: 0.99 of 200,000 samples is index 198,000. The upper
// bound keeps a fraction of 1 inside the vector. The samples are reordered, which is why they are
// not const.
double Percentile(std::vector<double>& samples, double fraction) {
    if (samples.empty()) return 0;
    std::size_t at = std::min(samples.size() - 1,
                              static_cast<std::size_t>(fraction * static_cast<double>(samples.size())));
    // Puts just the wanted element in its sorted place, which is cheaper than a full sort.
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
    return samples[at];
}

// Enqueue() as the game thread calls it, while the worker writes to disk. Baseline: pushing the same copy
// onto a mutex-guarded vector, the least any hand-over costs.
void BM_EnqueueFromGameThread(benchmark::State& state) {
    // Declared before the store, so the store is closed before its folder is deleted.
    eventstorebench::BenchFolder folder("enqueue");
    EventStoreSettings settings;
    settings.databasePath = folder.path() / "events.sqlite";
    // The row and queue limits lie far above the 200,000 records sent, so the run does not measure
    // what happens at a limit.
    settings.maxRows = 10'000'000;
    settings.maxBytes = std::size_t{4} << 30;
    settings.maxQueuedRecords = 10'000'000;
    auto store = EventStore::Open(settings, {});
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const std::string record = TypicalRecord(1);
    std::vector<double> samples;
    std::vector<double> baseline;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    baseline.reserve(static_cast<std::size_t>(state.max_iterations));
    std::mutex mutex;
    std::vector<std::string> plain;
    // Reserved in full because the push below is timed: a reallocation would show up as a slow
    // baseline sample.
    plain.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        // Three clock readings bound two spans, so the store and the baseline are measured side by
        // side in each iteration.
        auto start = Clock::now();
        store->Enqueue(Endpoint::Bigquery, record);
        auto middle = Clock::now();
        {
            // The copy is made before the lock is taken, so the lock covers a move alone.
            std::string copy(record);
            std::lock_guard lock(mutex);
            plain.push_back(std::move(copy));
        }
        auto end = Clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        baseline.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
    }
    // Runs after the loop, so waiting for the worker is in none of the samples.
    store->Flush(std::chrono::seconds(120));
    double p99 = Percentile(samples, 0.99);
    double baseP99 = Percentile(baseline, 0.99);
    state.counters["p50_us"] = Percentile(samples, 0.50);
    state.counters["p99_us"] = p99;
    // A fixed figure printed beside p99_us for comparison; nothing here fails when it is exceeded.
    state.counters["p99_goal_us"] = 16;
    state.counters["max_us"] = *std::max_element(samples.begin(), samples.end());
    state.counters["baseline_p99_us"] = baseP99;
    // A baseline below the clock's resolution could be 0, and the ratio is then reported as 0.
    state.counters["p99_vs_baseline"] = baseP99 > 0 ? p99 / baseP99 : 0;
}
// The fixed count is also the max_iterations that sizes the vectors above.
BENCHMARK(BM_EnqueueFromGameThread)->Iterations(200'000);

// Microseconds one 4 KiB write plus fdatasync takes in this folder: what a commit costs at least here.
double SyncCostMicros(const std::filesystem::path& folder) {
    auto path = folder / "sync-probe";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 0;
    std::string page(4096, 'x');
    constexpr int kRounds = 50;
    auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        if (::write(fd, page.data(), page.size()) < 0 || ::fdatasync(fd) != 0) break;
    }
    // The mean over the rounds: 100 ms for 50 of them is 2,000 us per sync.
    double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRounds;
    ::close(fd);
    return micros;
}

// The same 10,000 records written by the store in transactions of 1,000 and of 1. The ratio depends on
// what a disk sync costs, so that is reported beside it (phone flash takes milliseconds).
void BM_StoreTenThousandBatchedVsOnePerTransaction(benchmark::State& state) {
    constexpr int kRecords = 10'000;
    std::vector<std::string> records;
    // Built once up front, so both runs write identical records and neither pays for the JSON.
    for (int i = 0; i < kRecords; ++i) records.push_back(TypicalRecord(i));
    // Queues every record first and then times the writing alone. Gives the seconds taken, or -1
    // when the write failed or rows are missing.
    auto write = [&](std::size_t perTransaction) {
        eventstorebench::BenchFolder folder("batch");
        EventStoreSettings settings;
        settings.databasePath = folder.path() / "events.sqlite";
        // With no worker, the records wait in the queue until WritePending() is called, so the
        // timer sees all of the writing.
        settings.startWorker = false;
        // Twice the number of records, so the row limit does not come into play.
        settings.maxRows = kRecords * 2;
        settings.maxRecordsPerTransaction = perTransaction;
        settings.maxQueuedRecords = kRecords * 2;
        auto store = EventStore::Open(settings, {});
        for (const auto& record : records) store->Enqueue(Endpoint::Bigquery, record);
        auto start = Clock::now();
        bool ok = store->WritePending();
        auto seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok || store->RowCount() != kRecords) return -1.0;
        return seconds;
    };
    double batched = 0;
    double single = 0;
    double sync = 0;
    for (auto _ : state) {
        // 10,000 records take 10 transactions here and 10,000 in the next call.
        batched = write(1'000);
        single = write(1);
        // A folder under the same temp folder as the databases, so the sync is measured where they
        // were written.
        eventstorebench::BenchFolder probe("sync");
        sync = SyncCostMicros(probe.path());
    }
    if (batched <= 0 || single <= 0) {
        state.SkipWithError("the store did not write every record");
        return;
    }
    state.counters["batched_ms"] = batched * 1000;
    state.counters["one_per_transaction_ms"] = single * 1000;
    // Example: 4 s one by one against 0.05 s batched is a speedup of 80.
    state.counters["speedup"] = single / batched;
    state.counters["speedup_goal"] = 50;
    state.counters["disk_sync_us"] = sync;
}
// Wall time, because waiting for the disk uses hardly any CPU time. One iteration is enough, as
// each already writes 10,000 records twice.
BENCHMARK(BM_StoreTenThousandBatchedVsOnePerTransaction)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
