/*
 * Collects lines in a fixed memory block and writes it out when it fills, on Flush or on Close.
 * The first failed write or close sets _failed and records the reason; lines are then ignored
 * until Open starts afresh.
 */
#include "engine/trace/TraceWriter.h"

#include <cerrno>
#include <cstring>

namespace engine {

// The minimum also keeps the size above zero: an empty block would give Append no room, and its
// loop would never end.
TraceWriter::TraceWriter(std::size_t blockSize) : _block(blockSize < 256 ? 256 : blockSize) {}

TraceWriter::~TraceWriter() {
    Close();
}

bool TraceWriter::Open(const std::filesystem::path& path, std::string& error) {
    Close();
    _path = path;
    _failed = false;
    _failure.clear();
    _lines = _bytes = 0;
    _file = std::fopen(path.c_str(), "wb");
    if (_file == nullptr) {
        error = "trace file " + path.string() + ": cannot open for writing: " + std::strerror(errno);
        return false;
    }
    // The block is our buffer; the stream's own would only copy it again.
    std::setvbuf(_file, nullptr, _IONBF, 0);
    return true;
}

void TraceWriter::Close() {
    if (_file == nullptr) return;
    Flush();
    // An earlier write failure keeps its own reason, as it is the first cause.
    if (std::fclose(_file) != 0 && !_failed) {
        _failed = true;
        _failure = "trace file " + _path.string() + ": close failed: " + std::strerror(errno);
    }
    _file = nullptr;
}

void TraceWriter::WriteLine(std::string_view line) {
    if (_file == nullptr || _failed) return;
    Append(line.data(), line.size());
    Append("\n", 1);
    ++_lines;
}

void TraceWriter::Append(const char* data, std::size_t size) {
    // Counts bytes as they are accepted, before they reach the file.
    _bytes += size;
    while (size > 0) {
        // A line may span blocks: with 10 bytes free, a 25-byte line puts 10 in, flushes, and
        // continues with 15. Flush resets _used, so there is room on each pass.
        const std::size_t room = _block.size() - _used;
        const std::size_t n = size < room ? size : room;
        std::memcpy(_block.data() + _used, data, n);
        _used += n;
        data += n;
        size -= n;
        if (_used == _block.size()) Flush();
        if (_failed) return;
    }
}

void TraceWriter::Flush() {
    if (_file == nullptr || _used == 0 || _failed) {
        _used = 0;
        return;
    }
    if (std::fwrite(_block.data(), 1, _used, _file) != _used) {
        _failed = true;
        _failure = "trace file " + _path.string() + ": write failed: " + std::strerror(errno);
    }
    _used = 0;
}

}  // namespace engine
