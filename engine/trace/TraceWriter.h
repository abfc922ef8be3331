#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Appends text lines to a file through one pre-allocated block: a line costs a copy, the file sees
/// whole blocks. Nothing is allocated per line.
class TraceWriter {
public:
    static constexpr std::size_t kDefaultBlockSize = 64 * 1024;

    explicit TraceWriter(std::size_t blockSize = kDefaultBlockSize);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    /// Creates (or truncates) the file. False with a reason naming the file when it cannot be opened.
    bool Open(const std::filesystem::path& path, std::string& error);
    /// Flushes and closes; safe to call twice.
    void Close();
    bool isOpen() const { return _file != nullptr; }

    /// Appends the line and a newline.
    void WriteLine(std::string_view line);
    /// Hands the block to the file now.
    void Flush();

    /// A write to the file failed (disk full, removed device); later lines are dropped.
    bool failed() const { return _failed; }
    const std::string& failure() const { return _failure; }
    std::uint64_t lineCount() const { return _lines; }
    std::uint64_t byteCount() const { return _bytes; }
    const std::filesystem::path& path() const { return _path; }

private:
    void Append(const char* data, std::size_t size);

    std::vector<char> _block;
    std::size_t _used = 0;
    std::FILE* _file = nullptr;
    std::filesystem::path _path;
    bool _failed = false;
    std::string _failure;
    std::uint64_t _lines = 0;
    std::uint64_t _bytes = 0;
};

}  // namespace engine
