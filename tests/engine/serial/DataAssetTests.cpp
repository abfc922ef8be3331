/*
 * Checks that a described struct survives the trip to JSON and back, in memory and through a file.
 * Sample fills the fields of AllKinds, WriteData or SaveDataFile turns them into JSON, and
 * ExpectSame compares what ReadData, ReadDataText or LoadDataFile brings back. The failure tests
 * start from targets with known values, because the rule under test is that a field or file that
 * cannot be read leaves memory as it was. A new field in AllKinds needs a value in Sample, a
 * comparison in ExpectSame and a place in the expected key list.
 */
#include <gtest/gtest.h>

#include "engine/serial/DataAsset.h"
#include "tests/engine/serial/TestTypes.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using serialtest::AllKinds;

namespace {

AllKinds Sample() {
    AllKinds v;
    v.flag = true;
    v.count = 42;
    v.small = 7;
    // Too large for 32 bits, so a narrowing conversion on the way would show.
    v.big = -1234567890123LL;
    // Not exact in binary, which makes it a test of how floats are printed and read back.
    v.ratio = 0.1f;
    v.precise = 1.0 / 3.0;
    v.title = "关卡 7";
    v.kind = serialtest::Kind::BOSS;
    // Two flags together, so the value has to be written as a list of names.
    v.flags = static_cast<serialtest::Flags>(serialtest::FLAG_B | serialtest::FLAG_C);
    v.size = {3, 4};
    v.offset = {0.5f, -1.25f, 8};
    v.cell = {-1, 0, 1};
    v.rotation = glm::normalize(glm::quat(0.9f, 0.1f, 0.3f, -0.2f));
    v.tint = {1, 0.5f, 0.2f, 0.75f};
    v.shade = {0, 1, 0, 1};
    v.levels = {1, 2, 3};
    v.switches = {false, true};
    v.slots = {9, 8, 7};
    v.stats = {30, 0.125f};
    v.history = {{1, 0.5f}, {2, 0.25f}};
    return v;
}

// Floats are compared exactly: the text must carry enough digits to restore the same bits.
// Comparing field by field lets a failure name the field.
void ExpectSame(const AllKinds& a, const AllKinds& b) {
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.small, b.small);
    EXPECT_EQ(a.big, b.big);
    EXPECT_EQ(a.ratio, b.ratio);
    EXPECT_EQ(a.precise, b.precise);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.cell, b.cell);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.tint, b.tint);
    EXPECT_EQ(a.shade, b.shade);
    EXPECT_EQ(a.levels, b.levels);
    EXPECT_EQ(a.switches, b.switches);
    EXPECT_EQ(a.slots, b.slots);
    EXPECT_EQ(a.stats, b.stats);
    EXPECT_EQ(a.history, b.history);
}

}  // namespace

TEST(DataAsset, WriteThenReadGivesBackEveryFieldInDescriptionOrder) {
    const AllKinds original = Sample();
    ContentErrors writeErrors;
    const Json written = WriteData(original, &writeErrors);
    EXPECT_TRUE(writeErrors.empty());
    std::vector<std::string> keys;
    // Walks the object in its stored order, so this also fails if the JSON type sorts its keys.
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"flag",  "count",  "small",    "big",    "ratio", "precise",  "title",
                                        "kind",  "flags",  "size",     "offset", "cell",  "rotation", "tint",
                                        "shade", "levels", "switches", "slots",  "stats", "history"}));
    // Readable values: shortest floats, names for enums, hex for 8-bit colours.
    const std::string text = written.dump();
    // Widened to double, the same float would print as 0.10000000149011612; the shortest text that
    // restores it is expected instead.
    EXPECT_NE(text.find("\"ratio\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"kind\":\"BOSS\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"flags\":[\"FLAG_B\",\"FLAG_C\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"shade\":\"#00FF00\""), std::string::npos) << text;

    // Starts from defaults, so whatever matches the original must have come through the text.
    AllKinds read;
    const auto report = ReadDataText(text, read);
    ASSERT_TRUE(report.ok()) << JoinErrors(report.errors);
    ExpectSame(read, original);
}

TEST(DataAsset, MistypedFieldsAreReportedEachAndKeepTheirValuesWhileOthersLoad) {
    Json saved = WriteData(Sample());
    // Three kinds of damage: a wrong type, an array of the wrong length and a number outside its
    // range.
    saved["count"] = "lots";
    saved["offset"] = Json::array({1, 2});
    saved["stats"]["damage"] = -5;
    AllKinds loaded;
    // Neither the defaults nor the saved values, so keeping them can be told apart from resetting
    // or loading.
    loaded.count = 5;
    loaded.offset = {9, 9, 9};
    const auto report = ReadData(saved, loaded, "gamedata.json");
    std::vector<std::string> lines;
    for (const auto& e : report.errors) lines.push_back(e.Text());
    EXPECT_EQ(lines,
              (std::vector<std::string>{"gamedata.json:/count: expected an integer, got the string \"lots\"",
                                        "gamedata.json:/offset: expected 3 numbers, got an array of 2",
                                        "gamedata.json:/stats/damage: -5 is out of range (0 to 1000)"}));
    EXPECT_EQ(loaded.count, 5);
    EXPECT_EQ(loaded.offset, glm::vec3(9));
    // Nothing set this field before the read, so 1 is its default; neither the sample's 30 nor the
    // refused -5 got in.
    EXPECT_EQ(loaded.stats.damage, 1);
    // Everything else came through, the sibling of the bad nested field included.
    EXPECT_EQ(loaded.stats.rate, 0.125f);
    EXPECT_EQ(loaded.title, "关卡 7");
    EXPECT_EQ(loaded.levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(loaded.history, Sample().history);
}

TEST(DataAsset, SavedFileLoadsBackAndProblemFilesKeepTheValuesInMemory) {
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    const auto path = dir.path() / "gamedata.json";

    AllKinds untouched = Sample();
    // A missing file has a status of its own and leaves the target alone, so a first run can start
    // from the values in memory.
    EXPECT_EQ(LoadDataFile(path, untouched).status, DataFileLoad::Status::Missing);
    ExpectSame(untouched, Sample());

    ASSERT_TRUE(SaveDataFile(path, Sample()));
    AllKinds loaded;
    const auto load = LoadDataFile(path, loaded);
    EXPECT_EQ(load.status, DataFileLoad::Status::Loaded);
    EXPECT_TRUE(load.errors.empty());
    ExpectSame(loaded, Sample());

    // Bytes that are not UTF-8 in a string do not cost the save.
    AllKinds odd = Sample();
    odd.title = "name\xff\xfe";
    ASSERT_TRUE(SaveDataFile(path, odd));
    AllKinds oddBack;
    EXPECT_EQ(LoadDataFile(path, oddBack).status, DataFileLoad::Status::Loaded);
    // Each of the two bad bytes comes back as one U+FFFD replacement character, which is EF BF BD
    // in UTF-8.
    EXPECT_EQ(oddBack.title, "name\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(oddBack.count, 42);

    // A torn or foreign file is set aside (kept for inspection) and the values stay as they were.
    testsupport::WriteFile(path, "{\"count\": 3, \"tit");
    AllKinds kept = Sample();
    EXPECT_EQ(LoadDataFile(path, kept).status, DataFileLoad::Status::Unreadable);
    ExpectSame(kept, Sample());
    // The bad file has been moved, not copied, so its old name is free for the next save.
    EXPECT_FALSE(std::filesystem::exists(path));
    int asideFiles = 0;
    // The name is matched by its beginning, leaving the part after "corrupt-" open.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        asideFiles += entry.path().filename().string().rfind("gamedata.json.corrupt-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(asideFiles, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "gamedata.json is unreadable"));

    // A save from another version: unknown keys are warnings, a bad value an error, the rest loads.
    testsupport::WriteFile(path, R"({"count": 12, "removedLastVersion": true, "title": 5})");
    AllKinds partial;
    const auto mixed = LoadDataFile(path, partial);
    EXPECT_EQ(mixed.status, DataFileLoad::Status::Loaded);
    EXPECT_EQ(partial.count, 12);
    // The number 5 is refused for a string field, so the title keeps its default while count still
    // becomes 12.
    EXPECT_EQ(partial.title, "");
    ASSERT_EQ(mixed.errors.size(), 1u);
    EXPECT_EQ(mixed.errors[0].pointer, "/title");
    ASSERT_EQ(mixed.warnings.size(), 1u);
    EXPECT_EQ(mixed.warnings[0].pointer, "/removedLastVersion");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown field 'removedLastVersion'"));
}
