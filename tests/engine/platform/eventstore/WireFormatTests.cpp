/*
 * Holds the record format to what sending needs: which ids pass, how stored records are wrapped
 * into a batch body, and that two separate validators reach the same verdict. The encoding test
 * parses the body again and compares its pieces with the input, while the scan test runs the same
 * texts through both validators. The last test ties in the id generator, whose ids must pass the
 * same id rule.
 */
#include "engine/platform/eventstore/WireFormat.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/platform/eventstore/RecordIdGenerator.h"
#include "tests/engine/platform/eventstore/UuidFormat.h"

namespace engine::eventstore {
namespace {

TEST(WireFormatTest, RecordIdsAreShortAndOfSafeCharactersOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"3f2c1a9e-1b2c-4d5e-8f90-0123456789ab", true},
        {"A_z-09", true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {"../../etc/passwd", false},
        {"id with space", false},
        {"quote\"", false},
        {"caf\xc3\xa9", false},
    };
    for (const auto& [id, valid] : cases) EXPECT_EQ(wire::IsValidRecordId(id), valid) << id;
}

TEST(WireFormatTest, BatchBodyCarriesTheEndpointAndEachRecordUnchanged) {
    std::vector<StoredRecord> records(2);
    records[0].id = "a1";
    records[0].text = R"({"api":9,"type":"screen","screen_name":"Main"})";
    records[1].id = "b2";
    records[1].text = R"({"type":"button","z":1,"a":2})";
    // Parsing as ordered_json keeps keys as written; plain json would sort "a" before "z" and the
    // second record could not match. dump() adds no spaces, so the input texts must be compact
    // too.
    auto body = nlohmann::ordered_json::parse(wire::EncodeBatch(Endpoint::Snowflake, records));
    EXPECT_EQ(body["endpoint"], "snowflake");
    ASSERT_EQ(body["records"].size(), 2u);
    EXPECT_EQ(body["records"][0]["id"], "a1");
    EXPECT_EQ(body["records"][0]["record"].dump(), records[0].text);
    // Key order of the record survives the trip.
    EXPECT_EQ(body["records"][1]["record"].dump(), records[1].text);
}

// The store reads records with a streaming scan, the collector with a parsed document: they must agree,
// or one bad record could make the collector refuse a whole batch the store let through.
TEST(WireFormatTest, StreamingScanAgreesWithTheDocumentCheck) {
    // With a repeated key the parsed document keeps the last value, so {"type":"a","type":7} has
    // the type 7 and the scan must not settle on the first.
    const std::vector<std::string> texts = {
        R"({"type":"screen"})",
        R"({"api":9,"event_id":"e-1","time":1797984000000,"type":"level_start","level_id":5003})",
        R"({"type":"screen","time":1.5e12})",
        R"({"nested":{"type":5,"time":"x"},"type":"button"})",
        R"({"type":"a","type":"b"})",
        R"({"type":"a","type":7})",
        R"({"type":7,"type":"a"})",
        R"({"type":"screen","time":null})",
        R"({"type":"screen","time":"noon"})",
        R"({"type":["screen"]})",
        R"({"type":""})",
        "{\"type\":\"" + std::string(129, 't') + "\"}",
        R"({"time":1})",
        R"([{"type":"screen"}])",
        R"("screen")",
        R"({"type":"screen"} trailing)",
        R"({"type":"screen",})",
        "{\"type\":\"\xc3\x28\"}",
        "",
    };
    for (const auto& text : texts) {
        // With exceptions off, malformed text gives a discarded value that is not passed to
        // CheckRecord; the scan must then report exactly this wording.
        auto document = nlohmann::ordered_json::parse(text, nullptr, false);
        std::string expected = document.is_discarded() ? "not valid JSON" : wire::CheckRecord(document);
        wire::RecordScan scan = wire::ScanRecord(text);
        EXPECT_EQ(scan.error, expected) << text;
        if (expected.empty()) {
            EXPECT_EQ(scan.type, document["type"].get<std::string>()) << text;
        }
    }
    // The nested event_id comes after the outer one, so a scan that ignored depth would end with
    // "no".
    EXPECT_EQ(wire::ScanRecord(R"({"event_id":"abc","type":"x","inner":{"event_id":"no"}})").eventId, "abc");
}

TEST(RecordIdGeneratorTest, DrawsDistinctVersionFourUuids) {
    RecordIdGenerator ids(1234);
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string id = ids.Next();
        ASSERT_TRUE(eventstoretest::IsUuidV4(id)) << id;
        ASSERT_TRUE(wire::IsValidRecordId(id));
        seen.insert(id);
    }
    // A set drops repeats, so a size of 1000 means no id came twice.
    EXPECT_EQ(seen.size(), 1000u);
    RecordIdGenerator again(1234);
    EXPECT_EQ(again.Next(), RecordIdGenerator(1234).Next());
}

}  // namespace
}  // namespace engine::eventstore
