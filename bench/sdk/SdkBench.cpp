// Building and serialising one level-start record, against the same record as a JSON tree.
#include <benchmark/benchmark.h>

#include "bench/support/RatioReport.h"

#include <nlohmann/json.hpp>

#include "bench/support/AllocationCounter.h"
#include "src/sdk/BigqueryEndpoint.h"

using namespace Quillora;

namespace {

// Answers every question about device and session with fixed values, so two ways of writing one
// level-start record can be timed without platform calls. The endpoint takes its values through
// this interface, while the JSON benchmark calls the same methods by hand. Both end in CallBridge,
// which sends nothing and only adds up record lengths; the sum goes to DoNotOptimize after the
// loop to keep the work observable.
struct Environment : RecordEnvironment {
    std::string sid = "0123456789abcdef0123456789abcdef";
    std::string eventId = "01234567-89ab-cdef-0123-456789abcdef";
    std::vector<std::pair<std::string, int>> groups{{"ab_difficulty", 2}};
    std::size_t bytes = 0;
    std::string SessionId() override { return sid; }
    std::string InstallId() override { return sid; }
    std::string AppId() override { return "com.quillora.primalshot"; }
    std::string AppVersion() override { return "0.1.0"; }
    int LastInteraction() override { return 3; }
    int OsVersion() override { return 33; }
    std::string Udid() override { return "device-1"; }
    std::int64_t NowMilliseconds() override { return 1766448000123; }
    std::string NewEventId() override { return eventId; }
    // Assignment replaces whatever the vector held and can reuse its storage when the caller
    // passes the same one again.
    void AbTestGroups(std::vector<std::pair<std::string, int>>& out) override { out = groups; }
    void ActiveExperiments(std::vector<std::string>&) override {}
    LogLevel ConsoleLogLevel() override { return LogLevel::ERROR; }
    void CallBridge(std::string_view, const std::string& record) override { bytes += record.size(); }
};

void BM_EndpointLevelStart(benchmark::State& state) {
    Environment env;
    BigqueryEndpoint endpoint(env);
    const Parameters p{{"level_id", std::int32_t(5003)}, {"replay", false}};
    // One record goes out before counting starts, so allocations made only on first use don't show
    // in allocs_per_record.
    endpoint.LogStandardEvent(StandardEventType::LevelStarted, p);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) endpoint.LogStandardEvent(StandardEventType::LevelStarted, p);
    state.counters["allocs_per_record"] = double(allocations.Count()) / double(state.iterations());
    benchmark::DoNotOptimize(env.bytes);
}
BENCHMARK(BM_EndpointLevelStart);

void BM_JsonTreeLevelStart(benchmark::State& state) {
    Environment env;
    for (auto _ : state) {
        // The ordered variant keeps keys in the order they are added; plain json would sort them.
        nlohmann::ordered_json j;
        j["api"] = 9;
        j["event_id"] = env.NewEventId();
        j["time"] = env.NowMilliseconds();
        j["sid"] = env.SessionId();
        j["app_id"] = env.AppId();
        j["version"] = env.AppVersion();
        j["os"] = "android";
        j["os_version"] = env.OsVersion();
        j["udid"] = env.Udid();
        j["ab_difficulty"] = 2;
        // A double, so dump() writes 5003.0.
        j["level_id"] = 5003.0;
        j["replay"] = false;
        j["type"] = "level_start";
        env.CallBridge("AddEvent", j.dump());
    }
    benchmark::DoNotOptimize(env.bytes);
}
BENCHMARK(BM_JsonTreeLevelStart);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::RunAndPrintRatios(argc, argv, {{"BM_JsonTreeLevelStart", "BM_EndpointLevelStart"}});
}
