/*
 * Keeps each run's real time by benchmark name while the console table prints as usual, then
 * divides the stored times pair by pair.
 */
#include "bench/support/RatioReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace benchsupport {

int RunAndPrintRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& ratios) {
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter {
        std::map<std::string, double> ns;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (auto& r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [a, b] : ratios) {
        auto ia = reporter.ns.find(a), ib = reporter.ns.find(b);
        // A command-line filter can leave either benchmark out, so a pair without both times, or
        // with a zero divisor, is skipped.
        if (ia == reporter.ns.end() || ib == reporter.ns.end() || ib->second == 0) continue;
        std::printf("ratio %s / %s = %.2f\n", a.c_str(), b.c_str(), ia->second / ib->second);
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchsupport
