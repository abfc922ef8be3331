#pragma once
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

/// Runs the registered benchmarks, then prints "ratio A / B = x" for each pair (real time per
/// iteration of A over that of B, both from this run). Returns the program's exit code.
int RunAndPrintRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& ratios);

}  // namespace benchsupport
