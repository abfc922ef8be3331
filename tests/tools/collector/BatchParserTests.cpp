/*
 * Checks how the parser turns an upload, a JSON object with an endpoint and a list of records,
 * into a batch. Bad bodies must give no batch and an error that names the offending field, while
 * good ones keep their order and drop repeated ids. Body and Many build the JSON text, so a case
 * spells out only the part it is about.
 */
#include "tools/collector/BatchParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace collector {
namespace {

using ::testing::HasSubstr;

// The endpoint is raw JSON, quotes included, which lets a case pass any value there.
std::string Body(const std::string& records, const std::string& endpoint = "\"bigquery\"") {
    return "{\"endpoint\":" + endpoint + ",\"records\":" + records + "}";
}

// The ids r0, r1 and so on are all different, so no record is dropped as a repeat and the count
// reaches the limit check as given.
std::string Many(int count) {
    std::string records = "[";
    for (int i = 0; i < count; ++i) {
        if (i) records += ',';
        records += R"({"id":"r)" + std::to_string(i) + R"(","record":{"type":"screen"}})";
    }
    return records + "]";
}

TEST(BatchParserTest, MalformedUploadsAreRefusedWithAReasonNamingTheField) {
    struct Case {
        std::string body;
        std::string reason;
    };
    const std::string ok = R"({"type":"screen"})";
    const std::vector<Case> cases = {
        {"", "body is not valid JSON"},
        {"{\"endpoint\":\"bigquery\",", "body is not valid JSON"},
        {"[1,2]", "body is not a JSON object"},
        {R"({"records":[]})", "\"endpoint\" must be"},
        {Body("[]", "\"../../etc\""), "\"endpoint\" must be"},
        {Body("[]", "\"BigQuery\""), "\"endpoint\" must be"},
        {R"({"endpoint":"bigquery"})", "\"records\" must be an array"},
        {Body("{}"), "\"records\" must be an array"},
        {Body("[]"), "1 to 500 entries, not 0"},
        {Body(Many(501)), "1 to 500 entries, not 501"},
        {Body("[5]"), "records[0] is not an object"},
        {Body(R"([{"record":{"type":"screen"}}])"), "records[0].id must be"},
        {Body(R"([{"id":"ok","record":)" + ok + R"(},{"id":"../x","record":)" + ok + "}]"),
         "records[1].id must be"},
        {Body(R"([{"id":")" + std::string(65, 'a') + R"(","record":)" + ok + "}]"), "records[0].id must be"},
        {Body(R"([{"id":7,"record":)" + ok + "}]"), "records[0].id must be"},
        {Body(R"([{"id":"a"}])"), "records[0].record is missing"},
        {Body(R"([{"id":"a","record":"text"}])"), "records[0]: record is not a JSON object"},
        {Body(R"([{"id":"a","record":{"time":1}}])"), "records[0]: record has no \"type\""},
        {Body(R"([{"id":"a","record":{"type":["x"]}}])"), "records[0]: record \"type\" is not a string"},
        {Body(R"([{"id":"a","record":{"type":"x","time":"noon"}}])"),
         "records[0]: record \"time\" is not a number"},
        {Body(R"([{"id":"a","record":{"type":"x","pad":")" + std::string(40'000, 'p') + "\"}}]"),
         "records[0].record is larger than 32768 bytes"},
        {Body(R"([{"id":"a","record":{"type":"x","deep":)" + std::string(40, '[') + std::string(40, ']') +
              "}}]"),
         "nests deeper than 32 levels"},
    };
    // One parser takes all the cases in turn, so a refused body must not affect the next one.
    BatchParser parser;
    for (const auto& c : cases) {
        std::string error;
        // Only the first 120 characters are printed on failure, since some bodies run to tens of
        // thousands.
        EXPECT_FALSE(parser.Parse(c.body, error).has_value()) << c.body.substr(0, 120);
        EXPECT_THAT(error, HasSubstr(c.reason)) << c.body.substr(0, 120);
    }
}

TEST(BatchParserTest, GoodUploadKeepsRecordsInOrderAndRepeatedIdsOnce) {
    const std::string body =
        Body(R"([{"id":"a","record":{"type":"screen","time":1797984000000,"z":1,"b":2}},)"
             R"({"id":"b","record":{"type":"button","time":12}},)"
             R"({"id":"a","record":{"type":"screen"}},)"
             R"({"id":"c","record":{"type":"level_start","s":"[{\"quoted\"}]"}}])",
             "\"snowflake\"");
    std::string error;
    auto batch = BatchParser().Parse(body, error);
    ASSERT_TRUE(batch.has_value()) << error;
    EXPECT_EQ(batch->endpoint, engine::eventstore::Endpoint::Snowflake);
    // Four records go in and the second "a" is dropped, leaving a, b and c.
    ASSERT_EQ(batch->records.size(), 3u);
    EXPECT_EQ(batch->repeatedInBatch, 1u);
    EXPECT_EQ(batch->records[0].id, "a");
    // The first "a" wins with its fields intact, and "z" stays ahead of "b": keys keep the order
    // they were sent in.
    EXPECT_EQ(batch->records[0].record.dump(), R"({"type":"screen","time":1797984000000,"z":1,"b":2})");
    EXPECT_EQ(batch->records[0].timeMs, 1'797'984'000'000LL);
    // A time outside 2000..2099 is not trusted for placing the record.
    EXPECT_FALSE(batch->records[1].timeMs.has_value());
    // Index 2 is "c", because the dropped repeat leaves no gap.
    EXPECT_EQ(batch->records[2].type, "level_start");
    EXPECT_FALSE(batch->records[2].timeMs.has_value());
}

// 500 is the largest size allowed; the refusals above cover 0 and 501.
TEST(BatchParserTest, FiveHundredRecordsAreAccepted) {
    std::string error;
    auto batch = BatchParser().Parse(Body(Many(500)), error);
    ASSERT_TRUE(batch.has_value()) << error;
    EXPECT_EQ(batch->records.size(), 500u);
}

}  // namespace
}  // namespace collector
