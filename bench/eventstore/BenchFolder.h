/*
 * Ties a scratch directory to the lifetime of an object, with the process id and a running counter
 * in its name to keep folders apart.
 */
#pragma once
#include <unistd.h>
#include <filesystem>
#include <string>

namespace eventstorebench {

/// A fresh folder under the temp folder, removed afterwards.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& name) {
        static int counter = 0;
        _path = std::filesystem::temp_directory_path() /
                ("primal-bench-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~BenchFolder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would remove the same folder twice.
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace eventstorebench
