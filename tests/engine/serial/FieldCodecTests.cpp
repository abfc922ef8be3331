/*
 * Feeds JSON text to ReadDataText and compares both the typed fields it fills and the exact
 * wording of what it reports. One test reads a document with a value for many field kinds, a table
 * pins one error for each bad input, and the last two cover non-strict reading and object
 * references. Each read starts from a newly built target, so a member the JSON leaves out shows
 * its default. Messages are compared whole, so rewording one, or changing a range or enum name in
 * the test types, means changing the table too.
 */
#include <gtest/gtest.h>

#include "engine/serial/DataAsset.h"
#include "tests/engine/serial/TestTypes.h"

using namespace engine;
using serialtest::AllKinds;

namespace {

// Turns the errors into plain text so that one vector comparison checks their number, order and
// wording together. An empty list gives an empty vector.
std::vector<std::string> Lines(const ContentErrors& errors) {
    std::vector<std::string> out;
    for (const auto& e : errors) out.push_back(e.Text());
    return out;
}

}  // namespace

TEST(FieldCodec, ReadsEveryValueKindInEachAcceptedForm) {
    AllKinds v;
    // Several types appear in more than one form on purpose: size is an object while offset is an
    // array, and tint is a hex string while shade is a list of channels.
    const auto report = ReadDataText(R"({
        "flag": true, "count": 7, "small": 255, "big": -9007199254740993, "ratio": 0.25, "precise": 0.1,
        "title": "三连杀", "kind": "BEETLE", "flags": ["FLAG_A", "FLAG_C"],
        "size": {"x": 1, "y": 2}, "offset": [1.5, -2, 3], "cell": [1, 2, 3],
        "rotation": [0, 90, 0], "tint": "#FF800040", "shade": [0.5, 0.25, 1],
        "levels": [3, 2, 1], "switches": [true, false, true], "slots": [4, 5, 6],
        "stats": {"damage": 12}, "history": [{"damage": 2, "rate": 1}, {}]
    })",
                                     v);
    ASSERT_TRUE(report.ok()) << JoinErrors(report.errors);
    EXPECT_TRUE(v.flag);
    EXPECT_EQ(v.count, 7);
    EXPECT_EQ(v.small, 255);
    // This is -(2^53 + 1), which a double cannot hold. Had the number passed through one, it would
    // come back as -9007199254740992.
    EXPECT_EQ(v.big, -9007199254740993LL);
    EXPECT_FLOAT_EQ(v.ratio, 0.25f);
    // A detour through float would give about 0.1000000015, which is outside the few units in the
    // last place that this check allows.
    EXPECT_DOUBLE_EQ(v.precise, 0.1);
    EXPECT_EQ(v.title, "三连杀");
    EXPECT_EQ(v.kind, serialtest::Kind::BEETLE);
    // The names in the array are combined with OR into one mask.
    EXPECT_EQ(v.flags, serialtest::FLAG_A | serialtest::FLAG_C);
    EXPECT_EQ(v.size, glm::vec2(1, 2));
    EXPECT_EQ(v.offset, glm::vec3(1.5f, -2, 3));
    EXPECT_EQ(v.cell, glm::ivec3(1, 2, 3));
    // Euler degrees: a quarter turn about +Y carries forward (+Z) to +X.
    const glm::vec3 forward = v.rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);
    EXPECT_FLOAT_EQ(v.tint.x, 1);
    // The hex pair 80 is 128, so the channel is 128 / 255, about 0.502, and not exactly one half.
    EXPECT_FLOAT_EQ(v.tint.y, 128 / 255.f);
    EXPECT_FLOAT_EQ(v.tint.w, 64 / 255.f);
    // Only three channels were given; alpha is filled in as 1.
    EXPECT_EQ(v.shade, (serialtest::Rgba{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(v.levels, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(v.switches, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(v.slots, (std::array<int, 3>{4, 5, 6}));
    // The JSON sets damage alone, so rate keeps its default of 0.5. The empty object in history
    // likewise leaves a default Stats.
    EXPECT_EQ(v.stats, (serialtest::Stats{12, 0.5f}));
    ASSERT_EQ(v.history.size(), 2u);
    EXPECT_EQ(v.history[0], (serialtest::Stats{2, 1}));
    EXPECT_EQ(v.history[1], serialtest::Stats{});
}

TEST(FieldCodec, BadValuesAreReportedWithPointerAndReason) {
    struct Case {
        const char* json;
        const char* error;
    };
    // An expected text is the source name, then a JSON pointer to the bad value, then the reason.
    // Array steps count from 0, so /history/1/rate is in the second entry. Where the whole
    // document is at fault, as with [1, 2] or broken JSON, there is no pointer.
    const Case cases[] = {
        {R"({"count": "7"})", "save.json:/count: expected an integer, got the string \"7\""},
        {R"({"count": 1.5})", "save.json:/count: expected an integer, got the number 1.5"},
        {R"({"count": 101})", "save.json:/count: 101 is out of range (0 to 100)"},
        {R"({"big": 18446744073709551615})",
         "save.json:/big: 18446744073709551615 is out of range for int64 (-9223372036854775808 to "
         "9223372036854775807)"},
        {R"({"small": -1})", "save.json:/small: -1 is out of range for uint8 (0 to 255)"},
        {R"({"small": 256})", "save.json:/small: 256 is out of range for uint8 (0 to 255)"},
        {R"({"ratio": 1e300})", "save.json:/ratio: 1e+300 is out of range for a float"},
        {R"({"ratio": -0.5})", "save.json:/ratio: -0.5 is out of range (0 to 1)"},
        {R"({"flag": 1})", "save.json:/flag: expected true or false, got the number 1"},
        {R"({"title": null})", "save.json:/title: expected a string, got null"},
        {R"({"kind": "PISTOL"})",
         "save.json:/kind: unknown Kind 'PISTOL' (expected one of NONE, RAPTOR, BEETLE, BOSS)"},
        {R"({"kind": 7})", "save.json:/kind: 7 is not a Kind value"},
        {R"({"flags": ["FLAG_A", "FLAG_D"]})",
         "save.json:/flags/1: unknown Flags 'FLAG_D' (expected one of FLAG_A, FLAG_B, FLAG_C)"},
        {R"({"offset": [1, 2]})", "save.json:/offset: expected 3 numbers, got an array of 2"},
        {R"({"offset": [1, "2", 3]})", "save.json:/offset/1: expected a number, got the string \"2\""},
        {R"({"offset": {"x": 1, "y": 2}})", "save.json:/offset: missing 'z'"},
        {R"({"size": {"x": 1, "y": 2, "q": 3}})", "save.json:/size/q: unknown field 'q' of a vector"},
        {R"({"cell": [1, 2.5, 3]})", "save.json:/cell/1: expected an integer, got the number 2.5"},
        {R"({"rotation": [0, 0, 0, 0]})",
         "save.json:/rotation: a rotation needs a quaternion of non-zero length"},
        {R"({"rotation": [1, 2]})",
         "save.json:/rotation: expected a rotation of 4 numbers (x, y, z, w) or 3 Euler angles, got an array "
         "of 2"},
        {R"({"tint": "#FF80"})",
         "save.json:/tint: expected a colour (\"#RRGGBB\", \"#RRGGBBAA\", [r, g, b, a] or {r, g, b, a}), got "
         "the string \"#FF80\""},
        {R"({"tint": "#GG0000"})",
         "save.json:/tint: expected a colour (\"#RRGGBB\", \"#RRGGBBAA\", [r, g, b, a] or {r, g, b, a}), got "
         "the string \"#GG0000\""},
        {R"({"shade": [0.5, 2, 0]})", "save.json:/shade/1: 2 is out of range for a colour channel (0 to 1)"},
        {R"({"slots": [1, 2]})", "save.json:/slots: expected an array of 3, got an array of 2"},
        {R"({"levels": {"a": 1}})", "save.json:/levels: expected an array, got an object"},
        {R"({"stats": {"damage": 5000}})", "save.json:/stats/damage: 5000 is out of range (0 to 1000)"},
        {R"({"history": [{}, {"rate": "fast"}]})",
         "save.json:/history/1/rate: expected a number, got the string \"fast\""},
        {R"({"stats": {"dammage": 5}})", "save.json:/stats/dammage: unknown field 'dammage' of Stats"},
        {R"({"colour": "#FFFFFF"})", "save.json:/colour: unknown field 'colour' of AllKinds"},
        {R"([1, 2])", "save.json: expected an object (AllKinds), got an array"},
        {R"({"title": "a)",
         "save.json: invalid JSON at line 1, column 13: syntax error while parsing value - invalid string: "
         "missing closing quote; last read: '\"a'"},
    };
    // The target is rebuilt for each row so that no value leaks into the next. Comparing with a
    // one-element vector also fails a row that reports a second, follow-on error.
    for (const Case& c : cases) {
        AllKinds v;
        // The strict argument is left at its default, under which the rows with unknown fields
        // expect errors.
        const auto report = ReadDataText(c.json, v, "save.json");
        EXPECT_EQ(Lines(report.errors), std::vector<std::string>{c.error}) << c.json;
    }
}

TEST(FieldCodec, UnknownFieldsAreWarningsWhenNotStrict) {
    AllKinds v;
    // The last argument turns strict reading off.
    const auto report = ReadDataText(R"({"count": 3, "legacyField": 1})", v, "save.json", false);
    EXPECT_TRUE(report.ok());
    // The text matches the strict wording; only the list it lands in differs, and that is what
    // keeps the report ok.
    EXPECT_EQ(Lines(report.warnings),
              std::vector<std::string>{"save.json:/legacyField: unknown field 'legacyField' of AllKinds"});
    EXPECT_EQ(v.count, 3);
}

TEST(FieldCodec, ReferencesAreRejectedOutsideDocuments) {
    serialtest::Waypoint w;
    const auto report = ReadDataText(R"({"label": "a", "point": "@Root/Child"})", w, "save.json");
    // A well-formed "@" path is still refused here, because a plain data document has no object
    // tree to look it up in.
    EXPECT_EQ(Lines(report.errors),
              std::vector<std::string>{
                  "save.json:/point: object references only work in scenes and prefabs, not here"});
    // The failed reference does not undo the label read from the same object.
    EXPECT_EQ(w.label, "a");
}
