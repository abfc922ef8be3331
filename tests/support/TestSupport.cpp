/*
 * Gives tests throwaway folders, the location of the content folder and whole-file reading and
 * writing in binary mode, so text keeps its exact bytes.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir() {
    static int counter = 0;
    auto base = std::filesystem::temp_directory_path();
    // An existing folder makes create_directory return false, and the next number is tried.
    for (;;) {
        auto candidate = base / ("primal-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(candidate)) {
            _path = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    // With an error code, remove_all reports failures without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

std::filesystem::path ContentDir() {
    if (const char* dir = std::getenv("PRIMAL_CONTENT_DIR")) return dir;
    // Three steps up lead from tests/support/TestSupport.cpp to the project root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace testsupport
