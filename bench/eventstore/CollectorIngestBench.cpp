// The collector taking 100,000 records over loopback from 8 clients at once, against one client alone.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "bench/eventstore/BenchFolder.h"
#include "tools/collector/CollectorServer.h"

namespace {

constexpr int kRecords = 100'000;
// 100,000 records make 200 bodies. The record count must stay a multiple of this, or the last
// batch would run past it.
constexpr int kPerBatch = 500;

// Appending avoids a false -Wrestrict of GCC 12 on literal + std::string at -O3.
std::string Tagged(const char* tag, long long a, long long b = -1) {
    std::string text(tag);
    text.append(std::to_string(a));
    if (b >= 0) text.append("-").append(std::to_string(b));
    return text;
}

// The run number goes into every record id, so the two uploads of one benchmark share no ids.
std::vector<std::string> MakeBodies(int run) {
    std::vector<std::string> bodies;
    for (int first = 0; first < kRecords; first += kPerBatch) {
        nlohmann::ordered_json batch{{"endpoint", "bigquery"}, {"records", nlohmann::ordered_json::array()}};
        for (int i = first; i < first + kPerBatch; ++i) {
            // Times are one second apart. A sid covers 50 records and a udid 500, which is one
            // whole batch; every third record is a screen event.
            nlohmann::ordered_json record{{"api", 9},
                                          {"time", 1'797'984'000'000LL + i * 1000LL},
                                          {"sid", Tagged("s", i / 50)},
                                          {"udid", Tagged("d", i / 500)},
                                          {"level", i % 20},
                                          {"type", i % 3 ? "level_start" : "screen"}};
            batch["records"].push_back({{"id", Tagged("r", run, i)}, {"record", std::move(record)}});
        }
        bodies.push_back(batch.dump());
    }
    return bodies;
}

// Seconds for `clients` threads to post every body; -1 when an upload failed.
double Ingest(int clients, const std::vector<std::string>& bodies) {
    // Declared before the server, so the server is gone before its data folder is removed.
    eventstorebench::BenchFolder folder("ingest");
    collector::CollectorSettings settings;
    settings.dataDir = folder.path();
    auto server = collector::CollectorServer::Start(settings, {});
    if (!server) return -1;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // Capturing by reference works because all threads are joined before these locals go out
        // of scope.
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", server->Port());
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(std::chrono::seconds(60));
            // The atomic increment gives each body to exactly one client. A client stops when its
            // number reaches 200, so faster clients simply take more bodies.
            for (std::size_t i = next++; i < bodies.size(); i = next++) {
                auto result = client.Post("/event", bodies[i], "application/json");
                // A failure does not stop the upload; it turns the final result into -1.
                if (!result || result->status != 200) failed = true;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Covers starting and joining the threads, but not building the bodies or starting the server.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return failed ? -1 : seconds;
}

void BM_CollectorIngest100kFrom8Clients(benchmark::State& state) {
    double eight = 0;
    double one = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Bodies are built with the timer paused, since producing the JSON is not the collector's
        // work.
        auto bodiesEight = MakeBodies(run++);
        auto bodiesOne = MakeBodies(run++);
        state.ResumeTiming();
        eight = Ingest(8, bodiesEight);
        one = Ingest(1, bodiesOne);
    }
    // Also catches the -1 of a failed upload before it is used as a divisor.
    if (eight <= 0 || one <= 0) {
        state.SkipWithError("an upload was refused or failed");
        return;
    }
    state.counters["records_per_s_8_clients"] = kRecords / eight;
    state.counters["records_per_s_1_client"] = kRecords / one;
    // Above 1 means eight clients are faster: 12 s alone against 3 s together gives 4.
    state.counters["8_vs_1_client"] = one / eight;
}
// Wall time is used because the work happens on other threads, which the main thread's CPU time
// would miss.
BENCHMARK(BM_CollectorIngest100kFrom8Clients)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
