/*
 * Replaces files by writing a temporary neighbour and renaming it over the target, reads whole
 * files into memory, and moves damaged ones out of the way. The operations share no state: a
 * caller that finds the content from Read unusable can call SetAside, so that a later Write does
 * not replace the only copy.
 */
#include "engine/storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Must run before any cleanup call, since close and unlink can change errno.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// One write may take only part of the data: if 4 of 10 bytes are accepted, the loop goes on with
// the remaining 6. EINTR means nothing was written, so the same piece is tried again.
bool WriteAll(int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view content, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = path.string() + ": " + why;
        return false;
    };
    std::error_code ec;
    // A bare file name has an empty parent, and "." gives the folder flush below something to
    // open.
    const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    // The result is not checked here; a folder that could not be made shows up when the temporary
    // file is opened.
    std::filesystem::create_directories(folder, ec);
    // Placed beside the target because rename cannot cross file systems. The process id keeps two
    // programs from sharing a temporary file.
    const std::filesystem::path temp = path.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(Errno("cannot create the temporary file"));
    if (!WriteAll(fd, content)) {
        const std::string why = Errno("cannot write");
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(why);
    }
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd) != 0) {
        const std::string why = Errno("cannot flush");
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(why);
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = Errno("cannot rename");
        ::unlink(temp.c_str());
        return fail(why);
    }
    // The rename is durable only once the folder entry is on disk too.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place by now, so a folder that cannot be opened does not turn
    // the write into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

AtomicFile::ReadResult AtomicFile::Read(const std::filesystem::path& path) {
    ReadResult result;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.status = Status::Unreadable;
        result.error = "cannot open the file";
        return result;
    }
    std::ostringstream out;
    // With an empty file this sets the fail bit on `out`, not on `in`, so the result is still Ok
    // with empty content.
    out << in.rdbuf();
    if (in.bad()) {
        result.status = Status::Unreadable;
        result.error = "read error";
        return result;
    }
    result.status = Status::Ok;
    result.content = out.str();
    return result;
}

std::filesystem::path AtomicFile::SetAside(const std::filesystem::path& path, std::string_view owner,
                                          std::string_view reason) {
    std::filesystem::path aside = path.string() + ".corrupt-" + UtcStamp();
    // The stamp has a resolution of one second, so a second file set aside within it gets "-1",
    // the next "-2".
    for (int i = 1; std::filesystem::exists(aside); ++i) aside = path.string() + ".corrupt-" + UtcStamp() + "-" + std::to_string(i);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Debug::LogError(std::string(owner) + ": " + path.string() + " is unreadable (" + std::string(reason) +
                        ") and could not be set aside: " + ec.message());
        return {};
    }
    Debug::LogError(std::string(owner) + ": " + path.string() + " is unreadable (" + std::string(reason) +
                    "); set aside as " + aside.filename().string() + ", using defaults");
    return aside;
}

}  // namespace engine
