#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The one way the program writes and reads its files: a write never leaves a torn file behind,
/// and an unreadable file is set aside instead of being overwritten or lost.
class AtomicFile {
public:
    enum class Status { Ok, Missing, Unreadable };
    struct ReadResult {
        Status status = Status::Missing;
        std::string content;
        std::string error;
    };

    /// Writes a temporary file in the same folder, flushes it to disk, renames it over `path` and
    /// flushes the folder. On failure the old file is untouched and `error` says why.
    static bool Write(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);
    static ReadResult Read(const std::filesystem::path& path);
    /// Renames the file to "<name>.corrupt-<UTC time>" and logs an error line naming the file, the
    /// owner and the reason. Returns the new path (empty when the rename failed).
    static std::filesystem::path SetAside(const std::filesystem::path& path, std::string_view owner,
                                          std::string_view reason);
};

}  // namespace engine
