/*
 * Damages one save file at a time and checks that loading recovers without harming the other
 * assets. For each case four assets are saved to a fresh folder, one file is overwritten with
 * broken content, and a second set of assets with different values in memory is loaded from there.
 * The test then compares load status, log lines, folder contents and loaded values against the
 * case table and a snapshot taken before loading. The steps depend on their order: the files must
 * be written before the damage, and the snapshot taken before the load may rename or rewrite
 * anything.
 */
#include <gtest/gtest.h>

#include <functional>

#include "src/progression/DataAssets.h"
#include "tests/src/progression/DataFolder.h"
#include "tests/src/progression/SampleStates.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using Status = Data::AutoSaveDataAsset::LoadStatus;
using engine::LogLevel;
using progressiontest::DataFolder;

namespace {

// Parallel lists: names[i] and contents[i] belong to the same file, and code that looks up a name
// uses its index for the bytes.
struct Files {
    std::vector<std::string> names;
    std::vector<std::string> contents;
};

// Every file of the folder but the preferences, sorted, with its bytes.
Files ReadFolder(const std::filesystem::path& folder) {
    Files f;
    std::vector<std::filesystem::path> paths;
    for (auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename() != engine::PlayerPrefs::fileName) paths.push_back(e.path());
    // Directory iteration has no defined order, so the paths are sorted to make snapshots and
    // messages repeatable.
    std::sort(paths.begin(), paths.end());
    for (auto& p : paths) {
        f.names.push_back(p.filename().string());
        f.contents.push_back(testsupport::ReadFile(p));
    }
    return f;
}

// Searching backwards from position 0 can match only at the very start, which makes this a prefix
// test without scanning the whole string.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

// One broken file at a time, among four good ones: the broken asset falls back to its authored values
// (all of them for a file that is not a readable object, the bad field only otherwise), the file's
// bytes are kept aside, the error names the file and the reason, and the other assets load untouched.
TEST(BrokenSaveFiles, EachGivesTheDefaultsOfItsAssetOnlyAndKeepsTheBytesAside) {
    // A row gives the broken content and what must follow from it: the load status of that one
    // asset, a text the log line has to contain, and a check of the loaded values.
    struct Case {
        const char* name;
        const char* file;
        std::string content;
        Status status;
        const char* reason;
        std::function<void(const Data::DataAssets&, const Data::DataAssets& good)> expect;
    };
    // Has no braces, so that a row can wrap it and append its own defect. These two fields must
    // survive wherever the file still parses as an object.
    const std::string good = R"("currentLevel": 6, "currency": 450)";
    // Compares the whole asset with a newly built one, so a single value left over from memory or
    // read from the broken file shows up.
    auto allDefaults = [](const Data::DataAssets& a, const Data::DataAssets&) {
        EXPECT_EQ(engine::WriteData(*a.gameData), engine::WriteData(Data::GameData{}));
    };
    auto goodFieldsKept = [](const Data::DataAssets& a, const Data::DataAssets&) {
        EXPECT_EQ(a.gameData->currentLevel, 6);
        EXPECT_EQ(a.gameData->currency, 450);
    };
    // Content that does not parse to a JSON object is set aside; an object with bad fields is
    // repaired. The junk row passes its length of 3 explicitly, because a string built from the
    // plain literal would end at its leading zero byte.
    const Case cases[] = {
        {"empty", "Data.GameData", "", Status::SetAside, "the file is empty", allDefaults},
        {"truncated", "Data.GameData", "{" + good + R"(, "activatedWeaponParts": [-1, 2, )", Status::SetAside,
         "invalid JSON", allDefaults},
        {"not an object", "Data.GameData", "[6, 450]", Status::SetAside, "not a JSON object", allDefaults},
        {"binary junk", "Data.GameData", std::string("\x00\xff{", 3), Status::SetAside, "invalid JSON",
         allDefaults},
        {"wrong type", "Data.GameData", "{" + good + R"(, "currencyStar": "many"})", Status::Repaired,
         "/currencyStar: expected",
         [&](const Data::DataAssets& a, const Data::DataAssets& g) {
             goodFieldsKept(a, g);
             EXPECT_EQ(a.gameData->currencyStar, 0);
         }},
        {"huge number", "Data.GameData", "{" + good + R"(, "currencyStar": 1e300})", Status::Repaired,
         "/currencyStar",
         [&](const Data::DataAssets& a, const Data::DataAssets& g) {
             goodFieldsKept(a, g);
             // 1e300 is valid JSON, so the file parses and the value is refused at the field. It
             // must become the default and not some converted or clamped number.
             EXPECT_EQ(a.gameData->currencyStar, 0);
         }},
        {"out of range", "Data.GameData", "{" + good + R"(, "currentWeapon": 11, "exchangeCurrency": -1})",
         Status::Repaired, "/currentWeapon: 11 is out of range",
         [&](const Data::DataAssets& a, const Data::DataAssets& g) {
             goodFieldsKept(a, g);
             // Two bad fields in one file are both reset, 11 and -1 each to 0, while the row's
             // reason names just the first.
             EXPECT_EQ(a.gameData->currentWeapon, 0);
             EXPECT_EQ(a.gameData->exchangeCurrency, 0);
         }},
        {"unknown field", "Data.GameData", "{" + good + R"(, "gems": 12})", Status::Repaired, "gems",
         goodFieldsKept},
        {"short part array", "Data.GameData", "{" + good + R"(, "activatedWeaponParts": [-1, 3]})",
         Status::Repaired, "/activatedWeaponParts",
         [&](const Data::DataAssets& a, const Data::DataAssets& g) {
             goodFieldsKept(a, g);
             // The 3 from the file is gone: an array of the wrong length is replaced as a whole
             // and not merged element by element.
             EXPECT_EQ(a.gameData->activatedWeaponParts, (std::array<std::int32_t, 5>{-1, 0, 0, 0, 0}));
         }},
        {"missing part progress", "Data.GameData",
         "{" + good + R"(, "purchaseProgresses": [{"weaponPartType": "SCOPE", "currentMoney": 30}]})",
         Status::Repaired, "no entry for MUZZLE",
         [&](const Data::DataAssets& a, const Data::DataAssets& g) {
             goodFieldsKept(a, g);
             // The file lists one entry, yet four come out. The given SCOPE keeps its 30, and the
             // absent ones are filled in with 0.
             EXPECT_EQ(a.gameData->purchaseProgresses.size(), 4u);
             EXPECT_EQ(a.gameData->GetPurchaseProgressRef(Weapon::WeaponPartType::SCOPE)->currentMoney, 30);
             EXPECT_EQ(a.gameData->GetPurchaseProgressRef(Weapon::WeaponPartType::LAUNCHER)->currentMoney, 0);
         }},
        {"bad date", "Data.GameData", "{" + good + R"(, "lastBalloonPopupGameModePlayTime": "yesterday"})",
         Status::Repaired, "/lastBalloonPopupGameModePlayTime", goodFieldsKept},
        {"unknown mission kind", "Data.MissionData",
         R"({"totalCompletedMissions": 4, "missions": {"CharmIndex": 1, "currentMissions": [{"missionType": "FLY_MISSION"}]}})",
         Status::Repaired, "/missions/currentMissions/0/missionType",
         [](const Data::DataAssets& a, const Data::DataAssets&) {
             EXPECT_EQ(a.missionData->totalCompletedMissions, 4);
             EXPECT_EQ(a.missionData->missions.CharmIndex, 1);
             // A mission of an unknown kind cannot be built, so the list ends up empty while its
             // neighbour fields keep 1 and 4.
             EXPECT_TRUE(a.missionData->missions.currentMissions.empty());
         }},
        {"negative charm", "Data.CharmUnlockData",
         R"({"unlockedCharmIndex": [2, -7], "currentUsedCharmIndex": 2})", Status::Repaired,
         "/unlockedCharmIndex/1",
         [](const Data::DataAssets& a, const Data::DataAssets&) {
             // One bad element costs the whole list, so the valid 2 is dropped too; the separate
             // field that also holds 2 stays.
             EXPECT_TRUE(a.charmUnlockData->unlockedCharmIndex.empty());
             EXPECT_EQ(a.charmUnlockData->currentUsedCharmIndex, 2);
         }},
        {"stock as text", "Data.RewardedItemData", R"({"rewardedStunCount": "3", "rewardedMeteorCount": 2})",
         Status::Repaired, "/rewardedStunCount",
         [](const Data::DataAssets& a, const Data::DataAssets&) {
             // Text is not converted to a number: "3" gives 0, while the proper number beside it
             // loads.
             EXPECT_EQ(a.rewardedItemData->rewardedStunCount, 0);
             EXPECT_EQ(a.rewardedItemData->rewardedMeteorCount, 2);
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps files set aside by one row out of the counts of the next.
        DataFolder folder;
        Data::DataAssets written = progressiontest::MakeAssets();
        // Generation 3 goes to disk and generation 8 sits in memory before loading, so a value
        // that was not replaced by the load can be told apart from a saved one.
        progressiontest::FillGeneration(written, 3);
        for (Data::AutoSaveDataAsset* a : std::initializer_list<Data::AutoSaveDataAsset*>{
                 written.gameData.get(), written.charmUnlockData.get(), written.rewardedItemData.get(),
                 written.missionData.get()})
            ASSERT_TRUE(a->Save());
        // Overwrites one of the four good files, so the other three stay valid and must load
        // normally.
        testsupport::WriteFile(folder / c.file, c.content);
        const Files before = ReadFolder(folder.path());

        // Capturing starts after the saves, so the lines checked below come from building and
        // loading the second set.
        testsupport::LogCapture log;
        Data::DataAssets loaded = progressiontest::MakeAssets();
        progressiontest::FillGeneration(loaded, 8);  // whatever was in memory before the reload
        const std::pair<Data::AutoSaveDataAsset*, const char*> assets[] = {
            {loaded.gameData.get(), "Data.GameData"},
            {loaded.charmUnlockData.get(), "Data.CharmUnlockData"},
            {loaded.rewardedItemData.get(), "Data.RewardedItemData"},
            {loaded.missionData.get(), "Data.MissionData"}};
        // One side is made a std::string so that the names are compared by text; two char pointers
        // would be compared by address.
        for (auto [asset, file] : assets)
            EXPECT_EQ(asset->Load(), file == std::string(c.file) ? c.status : Status::Loaded) << file;

        // The error names the file and the reason.
        bool named = false;
        // Path and reason have to be in the same line; finding them in two separate messages does
        // not count.
        for (auto& line : log.lines)
            named = named || (line.text.find((folder / c.file).string()) != std::string::npos &&
                              line.text.find(c.reason) != std::string::npos);
        EXPECT_TRUE(named) << (log.lines.empty() ? "no log line" : log.lines.front().text);
        EXPECT_GE(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 1u);

        // The bytes are kept next to the file; the other files are the same as before.
        const Files after = ReadFolder(folder.path());
        int copies = 0;
        for (std::size_t i = 0; i < after.names.size(); ++i) {
            // The added dot leaves out the main file itself and matches only names that continue
            // after it, which is how the kept copies are named.
            if (!StartsWith(after.names[i], std::string(c.file) + ".")) continue;
            ++copies;
            // For a repaired file this matters most: the main file now holds new content, so the
            // copy must still have the original bytes.
            EXPECT_EQ(after.contents[i], c.content) << after.names[i];
        }
        // Exactly one copy: none would lose the player's data, and two would mean the same content
        // was kept twice.
        EXPECT_EQ(copies, 1);
        for (std::size_t i = 0; i < before.names.size(); ++i) {
            if (before.names[i] == c.file) continue;
            const auto it = std::find(after.names.begin(), after.names.end(), before.names[i]);
            // Stops here if the file has vanished, because the end iterator would give an index
            // outside the contents list below.
            ASSERT_NE(it, after.names.end()) << before.names[i];
            EXPECT_EQ(after.contents[static_cast<std::size_t>(it - after.names.begin())], before.contents[i])
                << before.names[i];
        }
        // Set aside: no file until the next save. Repaired: the repaired state was written back.
        const bool mainFileThere = std::filesystem::exists(folder / c.file);
        // A set-aside file has been moved away, so a status of Repaired is the one case where the
        // main file exists.
        EXPECT_EQ(mainFileThere, c.status == Status::Repaired);

        c.expect(loaded, written);
        // The untouched assets hold exactly what was saved.
        const std::pair<engine::Json, engine::Json> untouched[] = {
            {engine::WriteData(*loaded.gameData), engine::WriteData(*written.gameData)},
            {engine::WriteData(*loaded.charmUnlockData), engine::WriteData(*written.charmUnlockData)},
            {engine::WriteData(*loaded.rewardedItemData), engine::WriteData(*written.rewardedItemData)},
            {engine::WriteData(*loaded.missionData), engine::WriteData(*written.missionData)}};
        // The pairs above are in the same order as the assets array, because one index serves
        // both. Adding or moving an asset means changing both lists.
        for (std::size_t i = 0; i < 4; ++i) {
            if (assets[i].second == std::string(c.file)) continue;
            EXPECT_EQ(untouched[i].first, untouched[i].second) << assets[i].second;
        }

        // A second reload is clean: nothing is repaired or copied twice.
        if (mainFileThere) {
            // Runs for repaired files alone, since a set-aside asset has no file left to load.
            testsupport::LogCapture again;
            for (auto [asset, file] : assets) EXPECT_EQ(asset->Load(), Status::Loaded) << file;
            // An unchanged number of files shows that the reload made no further copy.
            EXPECT_EQ(ReadFolder(folder.path()).names.size(), after.names.size());
        }
    }
}
