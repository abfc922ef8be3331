/*
 * Checks the figures the collector derives from stored records: first as the JSON summary, then as
 * the HTML page, then as a real browser shows that page. The fixture posts one batch of 16 records
 * to a fresh collector before each test, and the expected numbers follow from that table, so
 * changing a record there means working them out again. The page test takes its number of timeline
 * points from the summary, which ties the two outputs together. The browser test runs Chromium as
 * a child process and judges its DOM dump and PNG files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/engine/platform/eventstore/Numbered.h"
#include "tests/engine/platform/eventstore/ProcessRunner.h"
#include "tests/tools/collector/RunningCollector.h"

namespace collector {
namespace {

using collectortest::Batch;
using collectortest::Entry;
using collectortest::kDayMs;
using collectortest::kDec23;
using collectortest::RunningCollector;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::int64_t kHour = 3'600'000;

// Counts matches that do not overlap, as the search goes on behind each hit: "aa" occurs twice in
// "aaaa". The searched text must not be empty, or the position would never advance.
std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// Two devices installed on 2026-12-20; d1 comes back on days 1 and 3, d2 on day 1.
class DashboardTest : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so the tests can rely on the
    // batch being stored.
    void SetUp() override {
        // Midnight at the start of 2026-12-20, so the hour offsets below, at most 6, stay inside
        // their UTC day.
        const std::int64_t install = kDec23 - 3 * kDayMs;
        // Builds one upload entry. The sid is the device plus the day number since 1970, so the
        // records of a device on one UTC day share it: d1 on the install day gets "d1-20807".
        auto record = [&](const std::string& type, const std::string& udid, std::int64_t time,
                          nlohmann::ordered_json extra = nlohmann::ordered_json::object()) {
            nlohmann::ordered_json value{{"api", 9},
                                         {"time", time},
                                         {"sid", udid + "-" + std::to_string(time / kDayMs)},
                                         {"udid", udid}};
            // Fields in extra replace common ones of the same name; type is set last and wins over
            // both.
            for (auto& [key, item] : extra.items()) value[key] = item;
            value["type"] = type;
            // With a repeated id the collector would drop the record as a duplicate and the totals
            // would fall short.
            return Entry(eventstoretest::Numbered("e", ++_serial), value);
        };
        // Three records are odd on purpose: d2 returns on day 1 without a session_start, the last
        // level_start carries level_id in place of level, and the last type is markup.
        nlohmann::ordered_json entries = nlohmann::ordered_json::array({
            record("install", "d1", install),
            record("install", "d2", install + kHour),
            record("session_start", "d1", install),
            record("session_start", "d2", install + kHour),
            record("session_start", "d1", install + kDayMs),
            record("retention", "d1", install + kDayMs, {{"retention_day", 1}}),
            record("retention", "d2", install + kDayMs + kHour, {{"retention_day", 1}}),
            record("retention", "d1", install + 3 * kDayMs, {{"retention_day", 3}}),
            record("level_start", "d1", install + 2 * kHour, {{"level", 1}}),
            record("level_start", "d2", install + 2 * kHour, {{"level", 1}}),
            record("level_success", "d1", install + 3 * kHour, {{"level", 1}}),
            record("level_failed", "d2", install + 3 * kHour, {{"level", 1}}),
            record("level_start", "d1", install + 4 * kHour, {{"level", 2}}),
            record("level_success", "d1", install + 5 * kHour, {{"level", 2}}),
            record("level_start", "d1", install + 6 * kHour, {{"level_id", 10}}),
            record("<script>alert(1)</script>", "d1", install + 6 * kHour),
        });
        auto result = collector.Post(Batch("bigquery", entries));
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
    }

    RunningCollector collector;
    int _serial = 0;
};

TEST_F(DashboardTest, SummaryHoldsTheFiguresOfTheRecords) {
    auto summary = collector.Summary();
    // Summary gives null when the request failed; going on would only compare nulls with the
    // figures.
    ASSERT_FALSE(summary.is_null());
    EXPECT_EQ(summary["total_records"], 16);
    std::map<std::string, int> types;
    for (const auto& type : summary["types"]) types[type["type"]] = type["count"];
    EXPECT_EQ(types["session_start"], 3);
    EXPECT_EQ(types["level_start"], 4);
    EXPECT_EQ(types["retention"], 3);

    EXPECT_EQ(summary["sessions"]["starts"], 3);
    // On 2026-12-21 only d1 starts a session but both devices send records, hence 1 session and 2
    // sids. 2026-12-23 has just d1's retention record. 2026-12-22 has no record and gets no row.
    EXPECT_EQ(summary["sessions"]["per_day"],
              nlohmann::json::parse(R"([{"day":"2026-12-20","sessions":2,"distinct_sids":2},
                                        {"day":"2026-12-21","sessions":1,"distinct_sids":2},
                                        {"day":"2026-12-23","sessions":0,"distinct_sids":1}])"));

    EXPECT_EQ(summary["retention"]["installs"], 2);
    // The rate is users divided by installs, so day 3 gives 1 / 2 = 0.5. Days 7 and 14 are listed
    // although nobody reached them.
    EXPECT_EQ(summary["retention"]["days"], nlohmann::json::parse(R"([{"day":1,"users":2,"rate":1.0},
                                                                      {"day":3,"users":1,"rate":0.5},
                                                                      {"day":7,"users":0,"rate":0.0},
                                                                      {"day":14,"users":0,"rate":0.0}])"));

    // Levels are strings but ordered as numbers; as text, "10" would come before "2". The record
    // with level_id 10 counts as a start of level "10".
    EXPECT_EQ(summary["funnel"], nlohmann::json::parse(R"([{"level":"1","starts":2,"successes":1,"fails":1},
                                                          {"level":"2","starts":1,"successes":1,"fails":0},
                                                          {"level":"10","starts":1,"successes":0,"fails":0}])"));

    // The timeline spans three days in 1-hour buckets... or wider; whatever the width, it adds up.
    std::int64_t bucket = summary["timeline"]["bucket_ms"];
    EXPECT_GT(bucket, 0);
    std::int64_t drawn = 0;
    for (const auto& series : summary["timeline"]["series"]) {
        for (const auto& point : series["points"]) {
            // Buckets begin at whole multiples of their width since 1970, not at the first record.
            EXPECT_EQ(point["t"].get<std::int64_t>() % bucket, 0);
            drawn += point["count"].get<std::int64_t>();
        }
    }
    // A record left out of the series, or counted in two of them, would change this sum.
    EXPECT_EQ(drawn, 16);
    EXPECT_EQ(collector.Summary("snowflake")["total_records"], 0);
}

TEST_F(DashboardTest, PageDrawsTheFiguresWithoutScriptsOrOutsideFetches) {
    auto page = collector.client->Get("/");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    EXPECT_THAT(page->get_header_value("Content-Type"), HasSubstr("text/html"));
    EXPECT_THAT(page->get_header_value("Content-Security-Policy"), HasSubstr("default-src 'none'"));
    const std::string& html = page->body;
    for (const char* chart :
         {"<svg id=\"timeline\"", "<svg id=\"sessions\"", "<svg id=\"retention\"", "<svg id=\"funnel\""}) {
        EXPECT_THAT(html, HasSubstr(chart));
    }
    auto summary = collector.Summary();
    // The number of points depends on the bucket width, so it is counted from the summary and not
    // written down here.
    std::size_t points = 0;
    for (const auto& series : summary["timeline"]["series"]) points += series["points"].size();
    EXPECT_EQ(Occurrences(html, "class=\"point\""), points);
    EXPECT_THAT(html, HasSubstr(R"(class="bar sessions" data-day="2026-12-20" data-count="2")"));
    EXPECT_THAT(html, HasSubstr(R"(class="bar retention" data-day="1" data-users="2")"));
    EXPECT_THAT(html, HasSubstr(R"(class="bar retention" data-day="3" data-users="1")"));
    EXPECT_THAT(html, HasSubstr(R"(class="bar funnel-start" data-level="1" data-count="2")"));
    EXPECT_THAT(html, HasSubstr(R"(class="bar funnel-fail" data-level="1" data-count="1")"));
    EXPECT_THAT(html, HasSubstr(R"(class="bar funnel-start" data-level="10" data-count="1")"));
    // A record's type is text, never markup.
    EXPECT_THAT(html, Not(HasSubstr("<script")));
    // The markup-like type has to appear in escaped form; without this check, a page that left the
    // record out would pass the one above.
    EXPECT_THAT(html, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_THAT(html, Not(HasSubstr("src=")));
    EXPECT_THAT(html, Not(HasSubstr("<link")));

    auto other = collector.client->Get("/?endpoint=snowflake");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    // One such note for each of the four charts.
    EXPECT_EQ(Occurrences(other->body, "No records yet"), 4u);
    // %2F decodes to a slash, so the endpoint reads ../../etc. An unknown endpoint is an error,
    // unlike a known one without records.
    auto unknown = collector.client->Get("/?endpoint=..%2F..%2Fetc");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 400);
}

// A real browser renders the page: its DOM keeps the plotted points and the screenshot is not blank.
TEST_F(DashboardTest, ChromiumRendersThePlots) {
    const std::string chromium = "/usr/bin/chromium";
    if (!std::filesystem::exists(chromium)) GTEST_SKIP() << "chromium is not installed";
    testsupport::TempDir work;
    // Runs Chromium once to its end or to the time limit. The name keeps the runs apart, with a
    // profile folder and .out and .err files for each; the second argument is the switch that
    // picks a DOM dump on stdout or a screenshot file.
    auto browse = [&](const std::string& url, const std::string& what, const std::string& name) {
        std::vector<std::string> argv = {chromium,
                                         "--headless",
                                         "--disable-gpu",
                                         "--no-first-run",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-sync",
                                         "--user-data-dir=" + (work.path() / ("profile-" + name)).string(),
                                         "--window-size=1000,800"};
        // Chromium refuses to start as root while its sandbox is on.
        if (::geteuid() == 0) argv.push_back("--no-sandbox");
        argv.push_back(what);
        argv.push_back(url);
        return eventstoretest::RunProgram(argv, std::chrono::milliseconds(60'000),
                                          work.path() / (name + ".out"), work.path() / (name + ".err"));
    };

    auto dom = browse(collector.Url() + "/", "--dump-dom", "dom");
    ASSERT_FALSE(dom.timedOut);
    ASSERT_EQ(dom.status, 0) << testsupport::ReadFile(work.path() / "dom.err");
    std::string html = testsupport::ReadFile(work.path() / "dom.out");
    EXPECT_GT(Occurrences(html, "class=\"point\""), 0u);
    EXPECT_THAT(html, HasSubstr(R"(data-day="2026-12-20" data-count="2")"));
    EXPECT_THAT(html, HasSubstr(R"(data-level="1" data-count="2")"));

    const auto shot = work.path() / "shot.png";
    const auto blank = work.path() / "blank.png";
    auto drawn = browse(collector.Url() + "/", "--screenshot=" + shot.string(), "shot");
    ASSERT_EQ(drawn.status, 0) << testsupport::ReadFile(work.path() / "shot.err");
    // An empty page in the same window gives the blank screenshot to compare with.
    auto empty =
        browse("data:text/html,<html><body></body></html>", "--screenshot=" + blank.string(), "blank");
    ASSERT_EQ(empty.status, 0) << testsupport::ReadFile(work.path() / "blank.err");

    std::string png = testsupport::ReadFile(shot);
    std::string blankPng = testsupport::ReadFile(blank);
    // A PNG starts with an 8-byte signature, a 4-byte chunk length, the name IHDR, then width and
    // height with 4 bytes each: 24 bytes in all, which the reads below need.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // Reads a big-endian number. The cast to unsigned char matters where char is signed: 1000 is
    // stored as 0, 0, 3, 232, and 232 as a signed char would be -24 and set the upper 24 bits too.
    auto be32 = [&](std::size_t at) {
        return (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 1000u);
    EXPECT_EQ(be32(20), 800u);
    // A single-colour page compresses to almost nothing; text and plots do not.
    EXPECT_NE(png, blankPng);
    EXPECT_GT(png.size(), blankPng.size() * 4);
}

}  // namespace
}  // namespace collector
