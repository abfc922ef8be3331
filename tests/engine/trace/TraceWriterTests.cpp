/*
 * Tests the buffered trace file writer, both behind Trace and by calling WriteLine directly. Lines
 * gather in a memory block and reach the file when the block fills, on Flush or on Close, so the
 * tests compare the file's content with the writer's counters at chosen moments. The last two
 * cover a file that cannot be opened and one whose writes fail.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/trace/Trace.h"
#include "engine/trace/TraceWriter.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

TEST(TraceWriter, WritesEveryLineInOrderAcrossBlockBoundaries) {
    testsupport::TempDir dir;
    const auto path = dir.path() / "trace.jsonl";
    std::string error;
    TraceWriter writer(256);  // small blocks: many flushes, lines split over blocks
    ASSERT_TRUE(writer.Open(path, error)) << error;
    Trace::SetWriter(&writer);
    const std::string longText(1000, 'x');  // longer than a block
    // Every fiftieth line, beginning with 0, carries the long text, so six of the 300 lines are
    // larger than a whole block.
    for (int i = 0; i < 300; ++i) Trace::Emit("n", "i", i, "pad", i % 50 == 0 ? longText : std::string("y"));
    // Trace holds only a pointer to the writer, so it is detached before the writer is closed and
    // destroyed.
    Trace::SetWriter(nullptr);
    EXPECT_EQ(writer.lineCount(), 300u);
    writer.Close();
    EXPECT_FALSE(writer.failed());

    std::istringstream in(testsupport::ReadFile(path));
    std::string line;
    int expected = 0;
    while (std::getline(in, line)) {
        const auto j = nlohmann::json::parse(line);
        ASSERT_EQ(j["i"], expected) << line.substr(0, 80);
        ++expected;
    }
    EXPECT_EQ(expected, 300);
    // The byte count includes the newline after each line, so it must equal the file size.
    EXPECT_EQ(testsupport::ReadFile(path).size(), writer.byteCount());
}

TEST(TraceWriter, LinesStayInTheBlockUntilFlushedOrClosed) {
    testsupport::TempDir dir;
    const auto path = dir.path() / "t.jsonl";
    std::string error;
    TraceWriter writer;
    ASSERT_TRUE(writer.Open(path, error));
    writer.WriteLine("{\"a\":1}");
    EXPECT_EQ(testsupport::ReadFile(path), "");
    writer.Flush();
    EXPECT_EQ(testsupport::ReadFile(path), "{\"a\":1}\n");
    writer.WriteLine("{\"b\":2}");
    writer.Close();
    // A second Close must change nothing: no line is written twice.
    writer.Close();
    EXPECT_EQ(testsupport::ReadFile(path), "{\"a\":1}\n{\"b\":2}\n");
    writer.WriteLine("{\"c\":3}");  // closed: dropped, no crash
    EXPECT_EQ(writer.lineCount(), 2u);
}

TEST(TraceWriter, UnopenableFileIsAClearError) {
    testsupport::TempDir dir;
    TraceWriter writer;
    std::string error;
    const auto path = dir.path() / "missing-folder" / "trace.jsonl";
    EXPECT_FALSE(writer.Open(path, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    // Open does not create missing folders, and the system's own reason must appear in the message
    // beside the path.
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(writer.isOpen());
}

TEST(TraceWriter, FailedWriteIsReportedNotSilent) {
    TraceWriter writer(256);
    std::string error;
    // On Linux this device opens normally, but writes to it fail as if the disk were full.
    if (!writer.Open("/dev/full", error)) GTEST_SKIP() << "no /dev/full on this system";
    // Ten lines of 100 characters plus newline make 1010 bytes, more than three blocks of 256, so
    // writing is attempted before Close.
    for (int i = 0; i < 10; ++i) writer.WriteLine(std::string(100, 'z'));
    writer.Close();
    EXPECT_TRUE(writer.failed());
    EXPECT_NE(writer.failure().find("/dev/full"), std::string::npos) << writer.failure();
}

}  // namespace
