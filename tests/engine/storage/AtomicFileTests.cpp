#include "engine/storage/AtomicFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"

using engine::AtomicFile;

TEST(AtomicFile, WriteReplacesAndReadReportsMissing) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "sub" / "save.json";
    EXPECT_EQ(AtomicFile::Read(file).status, AtomicFile::Status::Missing);
    ASSERT_TRUE(AtomicFile::Write(file, "first"));
    ASSERT_TRUE(AtomicFile::Write(file, "second"));
    auto read = AtomicFile::Read(file);
    EXPECT_EQ(read.status, AtomicFile::Status::Ok);
    EXPECT_EQ(read.content, "second");
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, FailedWriteLeavesTheOldFileAndSaysWhy) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "save.json";
    ASSERT_TRUE(AtomicFile::Write(file, "kept"));
    std::string error;
    // A folder where the file should be: the rename must fail.
    const auto blocked = dir.path() / "blocked";
    std::filesystem::create_directories(blocked / "inner");
    EXPECT_FALSE(AtomicFile::Write(blocked, "x", &error));
    EXPECT_NE(error.find("blocked"), std::string::npos);
    EXPECT_EQ(AtomicFile::Read(file).content, "kept");
}

// A writer killed at arbitrary points never leaves a torn file: the file always holds one whole
// version. The child reports each finished write on a pipe; the parent kills it after a random
// number of writes, so the kill lands somewhere inside the next one.
TEST(AtomicFile, KilledWriterNeverLeavesAHalfWrittenFile) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "state.json";
    const std::string a(256 * 1024, 'a');
    const std::string b(300 * 1024, 'b');
    ASSERT_TRUE(AtomicFile::Write(file, a));
    std::mt19937 rng(1234);
    for (int round = 0; round < 12; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            for (int i = 0;; ++i) {
                AtomicFile::Write(file, (i % 2) ? a : b);
                const char tick = 1;
                if (::write(fds[1], &tick, 1) != 1) ::_exit(0);
            }
        }
        ::close(fds[1]);
        const int writes = static_cast<int>(rng() % 4);
        for (int i = 0; i < writes; ++i) {
            char tick;
            ASSERT_EQ(::read(fds[0], &tick, 1), 1);
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fds[0]);
        const auto read = AtomicFile::Read(file);
        ASSERT_EQ(read.status, AtomicFile::Status::Ok);
        EXPECT_TRUE(read.content == a || read.content == b) << "round " << round << ": " << read.content.size() << " bytes";
    }
}
