#pragma once
#include <sys/wait.h>
#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"

namespace apptest {

struct ProgramResult {
    int exitCode = -1;
    /// Standard output and standard error together.
    std::string output;
};

/// Runs a shell command line (the tests build it from fixed parts and temp paths) and collects its output.
inline ProgramResult RunCommand(const std::string& command, const std::filesystem::path& outputFile) {
    const int status = std::system((command + " > '" + outputFile.string() + "' 2>&1").c_str());
    ProgramResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = testsupport::ReadFile(outputFile);
    return result;
}

inline std::string Program() {
    return std::string("'") + PRIMAL_SHOT_EXE + "'";
}

}  // namespace apptest
