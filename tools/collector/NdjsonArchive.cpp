/*
 * Appends batches of lines to files chosen by endpoint and day, as one unit that either goes
 * through or is rolled back. AppendAll gets each path from FileFor, notes the file's length,
 * writes through WriteAll and keeps the descriptor open until the whole batch has succeeded. On a
 * failure it uses those descriptors and lengths to cut the files back.
 */
#include "tools/collector/NdjsonArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace collector {

namespace {

// An open file and its length before this batch wrote to it. AppendAll owns the descriptor and
// closes it either in undo or after the last chunk.
struct Appended {
    int fd;
    off_t originalSize;
};

// write may take only part of the data or be interrupted by a signal, so it is repeated until
// nothing is left. On failure errno is still set for the caller's message.
bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t wrote = ::write(fd, data, left);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

NdjsonArchive::NdjsonArchive(std::filesystem::path root) : _root(std::move(root)) {}

std::filesystem::path NdjsonArchive::FileFor(engine::eventstore::Endpoint endpoint,
                                             const UtcDate& day) const {
    return _root / std::string(engine::eventstore::EndpointName(endpoint)) / (day.ToString() + ".ndjson");
}

bool NdjsonArchive::AppendAll(const std::vector<Chunk>& chunks, std::string& error) {
    std::vector<Appended> done;
    // Call this only after error is set, since it adds to that text and its system calls may
    // change errno. A file that this batch created is left behind with zero length.
    auto undo = [&] {
        for (const auto& file : done) {
            // Leave no partial line behind: the upload will be retried and appended again.
            if (::ftruncate(file.fd, file.originalSize) != 0) {
                error += "; could not cut the file back: " + std::string(std::strerror(errno));
            }
            ::close(file.fd);
        }
    };
    for (const auto& chunk : chunks) {
        auto path = FileFor(chunk.endpoint, chunk.day);
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            error = "cannot create " + path.parent_path().string() + ": " + ec.message();
            undo();
            return false;
        }
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = "cannot open " + path.string() + ": " + std::strerror(errno);
            undo();
            return false;
        }
        struct stat info {};
        ::fstat(fd, &info);
        // Recorded before writing, so a chunk that fails halfway is cut back too.
        done.push_back({fd, info.st_size});
        if (!WriteAll(fd, chunk.lines)) {
            error = "cannot append to " + path.string() + ": " + std::strerror(errno);
            undo();
            return false;
        }
    }
    for (const auto& file : done) ::close(file.fd);
    return true;
}

}  // namespace collector
