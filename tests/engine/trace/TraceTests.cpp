/*
 * Checks the text of emitted trace lines and how they reach observers. Most tests emit through the
 * static Trace, catch the line with a TraceCollector and parse it as JSON or read it with
 * TraceLine. Observers and the time source are global state, so each test must remove what it
 * installs; a leftover observer would break the test that expects tracing to be disabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/trace/Trace.h"
#include "engine/trace/TraceLine.h"
#include "tests/engine/trace/TraceCollector.h"

using namespace engine;
using nlohmann::json;

namespace {

enum class Mode { Off = 0, Slow = 2 };

TEST(Trace, LinesAreJsonObjectsWithFrameTimesKindAndTypedFields) {
    Time time;
    time.frameCount = 42;
    time.time = 1.25;
    time.realtimeSinceStartup = 1.5;
    // Trace is given the address of a local, so it is reset to null below before that local goes
    // out of scope.
    Trace::SetTime(&time);
    tracetest::TraceCollector collector;
    const std::string owned = "owned";
    // After the kind, arguments alternate between field name and value.
    Trace::Emit("probe", "text", "plain", "owned", owned, "int", -7, "big", std::uint64_t(1) << 40, "float",
                0.1f, "flag", true, "mode", Mode::Slow, "nan", std::nan(""), "inf",
                std::numeric_limits<double>::infinity());
    Trace::SetTime(nullptr);
    ASSERT_EQ(collector.lines.size(), 1u);
    EXPECT_EQ(collector.kinds[0], "probe");
    const std::string& line = collector.lines[0];
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // rfind with position 0 can match only at the start, so this is a prefix check. It fixes the
    // field order and the four decimals: 1.25 is written as 1.2500.
    EXPECT_EQ(line.rfind("{\"frame\":42,\"time\":1.2500,\"real\":1.5000,\"kind\":\"probe\",", 0), 0u) << line;
    const json j = json::parse(line);
    EXPECT_EQ(j["text"], "plain");
    EXPECT_EQ(j["owned"], "owned");
    EXPECT_EQ(j["int"], -7);
    // 2 to the power 40 does not fit in 32 bits, so a narrowed value would show here.
    EXPECT_EQ(j["big"], std::uint64_t(1) << 40);
    EXPECT_NEAR(j["float"].get<double>(), 0.1, 1e-7);
    EXPECT_EQ(j["flag"], true);
    EXPECT_EQ(j["mode"], 2);
    // JSON has no NaN or infinity, so both are written as null to keep the line parseable.
    EXPECT_TRUE(j["nan"].is_null());
    EXPECT_TRUE(j["inf"].is_null());
}

TEST(Trace, StringsAreEscapedAndBrokenUtf8IsReplaced) {
    tracetest::TraceCollector collector;
    // \xC3 starts a two-byte sequence, but "(" cannot continue it, so only that byte is replaced
    // and the bracket stays. \xFF is not valid anywhere in UTF-8.
    const std::string tricky = std::string("quote\" back\\ tab\t nl\n bell\x07 关卡 bad\xC3(") + "\xFF";
    Trace::Emit("log", "text", tricky);
    ASSERT_EQ(collector.lines.size(), 1u);
    const json j = json::parse(collector.lines[0]);  // throws on invalid JSON or UTF-8
    EXPECT_EQ(j["text"], "quote\" back\\ tab\t nl\n bell\x07 关卡 bad\xEF\xBF\xBD(\xEF\xBF\xBD");
    EXPECT_EQ(TraceLine::StringField(collector.lines[0], "text"), j["text"].get<std::string>());
}

TEST(Trace, EmitGoesNowhereWithoutWriterOrObserver) {
    EXPECT_FALSE(Trace::Enabled());
    Trace::Emit("nothing", "a", 1);  // must not crash or buffer
    {
        tracetest::TraceCollector collector;
        EXPECT_TRUE(Trace::Enabled());
    }
    EXPECT_FALSE(Trace::Enabled());
}

// An observer that traces from inside its callback (as a logging observer would).
struct Echo : TraceObserver {
    std::vector<std::string> seen;
    void OnTrace(std::string_view kind, std::string_view line) override {
        seen.emplace_back(line);
        // seen already holds the outer line, so n is 1. The kind check also ends the recursion,
        // because "inner" emits nothing further.
        if (kind == "outer") Trace::Emit("inner", "n", int(seen.size()));
        // The outer line must still be intact after the nested emit.
        if (kind == "outer") seen.emplace_back(line);
    }
};

TEST(Trace, NestedEmitsFromObserversKeepBothLinesWhole) {
    Echo echo;
    Trace::AddObserver(&echo);
    Trace::Emit("outer", "v", "x");
    Trace::RemoveObserver(&echo);
    // The order is outer, inner, then the outer line stored again after the nested emit.
    ASSERT_EQ(echo.seen.size(), 3u);
    EXPECT_EQ(json::parse(echo.seen[0])["kind"], "outer");
    EXPECT_EQ(json::parse(echo.seen[1])["kind"], "inner");
    EXPECT_EQ(echo.seen[2], echo.seen[0]);
}

TEST(TraceLine, ReadsTopLevelFieldsOnly) {
    tracetest::TraceCollector collector;
    // The text value contains something that looks like a name field and comes before the real
    // one, so a reader that ignores string boundaries could return WIN.
    Trace::Emit("panel", "text", "fake ,\"name\":\"WIN\" inside", "name", "SHOP", "count", 3, "ok", false);
    const std::string& line = collector.lines.at(0);
    EXPECT_EQ(TraceLine::StringField(line, "name"), "SHOP");
    EXPECT_EQ(TraceLine::StringField(line, "kind"), "panel");
    EXPECT_EQ(TraceLine::RawField(line, "count"), "3");
    EXPECT_EQ(TraceLine::RawField(line, "ok"), "false");
    EXPECT_EQ(TraceLine::RawField(line, "frame"), "0");
    EXPECT_FALSE(TraceLine::StringField(line, "missing"));
    // The two readers do not overlap: StringField gives nothing for a number, and RawField gives
    // nothing for a string.
    EXPECT_FALSE(TraceLine::StringField(line, "count"));
    EXPECT_FALSE(TraceLine::RawField(line, "name"));
}

}  // namespace
