/*
 * Checks how the four progression assets are stored: file names and field order, values after a
 * save and load, date parsing, reloads during play, and a save that fails. Most tests work in a
 * temporary data folder, save or write files there, load them and compare the persisted fields as
 * JSON. Values with special encodings or several concrete types are also compared directly, since
 * equal JSON on both sides could hide a shared loss. The reload test is one continuous story, so
 * its steps rely on the files and memory left by the steps before them.
 */
#include <gtest/gtest.h>

#include "engine/serial/Assets.h"
#include "src/progression/ComboMission.h"
#include "src/progression/DataAssets.h"
#include "src/progression/KillMission.h"
#include "src/progression/RegisterProgressionTypes.h"
#include "tests/src/progression/DataFolder.h"
#include "tests/src/progression/SampleStates.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using engine::Json;
using progressiontest::DataFolder;
using progressiontest::FillGeneration;
using progressiontest::MakeAssets;

namespace {

// Returns the names in iteration order. The tests expect declaration order, so this depends on a
// Json type that keeps insertion order and does not sort its keys.
std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

// One overload per concrete asset type lets the tests compare whole assets through their written
// form, so a newly persisted field is covered without another check.
Json Persisted(const Data::GameData& a) {
    return engine::WriteData(a);
}
Json Persisted(const Data::CharmUnlockData& a) {
    return engine::WriteData(a);
}
Json Persisted(const Data::RewardedItemData& a) {
    return engine::WriteData(a);
}
Json Persisted(const Data::MissionData& a) {
    return engine::WriteData(a);
}

// Parses the raw bytes apart from the assets' own loading code, so a mistake shared by Save and
// Load cannot hide a wrong file layout. Invalid JSON throws and fails the test.
Json FileJson(const std::filesystem::path& path) {
    return Json::parse(testsupport::ReadFile(path));
}

}  // namespace

TEST(DataAssets, EveryFieldSurvivesTheRoundTripThroughItsFileUnderTheFixedNames) {
    DataFolder folder;
    Data::DataAssets saved = MakeAssets();
    // Fills in sample values, so that a field lost on the way differs from what a newly made asset
    // holds.
    FillGeneration(saved, 5);
    // The later steps read these files, so a failed save ends the test here.
    ASSERT_TRUE(saved.gameData->Save());
    ASSERT_TRUE(saved.charmUnlockData->Save());
    ASSERT_TRUE(saved.rewardedItemData->Save());
    ASSERT_TRUE(saved.missionData->Save());

    // One flat object per asset, named after its type, the persisted fields in declaration order.
    EXPECT_EQ(
        Keys(FileJson(folder / "Data.GameData")),
        (std::vector<std::string>{"currentWeapon", "activatedWeaponParts", "purchaseProgresses",
                                  "purchaseEvolveProgress", "currency", "currentLevel", "tempEvolvePrice",
                                  "currencyStar", "exchangeCurrency", "lastBalloonPopupGameModePlayTime"}));
    EXPECT_EQ(Keys(FileJson(folder / "Data.CharmUnlockData")),
              (std::vector<std::string>{"unlockedCharmIndex", "currentUsedCharmIndex",
                                        "lastDailyCharmUnlockDate"}));
    EXPECT_EQ(Keys(FileJson(folder / "Data.RewardedItemData")),
              (std::vector<std::string>{"rewardedStunCount", "rewardedMeteorCount"}));
    EXPECT_EQ(Keys(FileJson(folder / "Data.MissionData")),
              (std::vector<std::string>{"missions", "totalCompletedMissions", "missionsTypes",
                                        "KillMissonEntityIndex"}));
    // Entry 5 is the combo mission, whose own field follows the ones shared by missions. The key
    // list therefore also checks that the concrete type was written and not just its common part.
    EXPECT_EQ(Keys(FileJson(folder / "Data.MissionData")["missions"]["currentMissions"][5]),
              (std::vector<std::string>{"missionType", "MissionText", "TargetCount", "currentCount",
                                        "StarRewardCount", "isCollected", "isCompleted", "givenLevel",
                                        "comboIndex"}));

    // Starts after saving, so the check for an empty log applies to building and loading the
    // second set.
    testsupport::LogCapture log;
    Data::DataAssets loaded = MakeAssets();
    EXPECT_EQ(loaded.gameData->Load(), Data::AutoSaveDataAsset::LoadStatus::Loaded);
    EXPECT_EQ(loaded.charmUnlockData->Load(), Data::AutoSaveDataAsset::LoadStatus::Loaded);
    EXPECT_EQ(loaded.rewardedItemData->Load(), Data::AutoSaveDataAsset::LoadStatus::Loaded);
    EXPECT_EQ(loaded.missionData->Load(), Data::AutoSaveDataAsset::LoadStatus::Loaded);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;

    EXPECT_EQ(Persisted(*loaded.gameData), Persisted(*saved.gameData));
    EXPECT_EQ(Persisted(*loaded.charmUnlockData), Persisted(*saved.charmUnlockData));
    EXPECT_EQ(Persisted(*loaded.rewardedItemData), Persisted(*saved.rewardedItemData));
    EXPECT_EQ(Persisted(*loaded.missionData), Persisted(*saved.missionData));
    // The JSON comparison above would also pass if both sides lost something the same way: check the
    // values that need a codec of their own, and the record kinds, directly.
    EXPECT_EQ(loaded.gameData->lastBalloonPopupGameModePlayTime,
              saved.gameData->lastBalloonPopupGameModePlayTime);
    EXPECT_EQ(loaded.gameData->purchaseProgresses, saved.gameData->purchaseProgresses);
    EXPECT_EQ(loaded.charmUnlockData->lastDailyCharmUnlockDate,
              saved.charmUnlockData->lastDailyCharmUnlockDate);
    const auto& missions = loaded.missionData->missions.currentMissions;
    // Guards the fixed indexes 0, 1 and 5 used below.
    ASSERT_EQ(missions.size(), 6u);
    // The list holds pointers to a common base. The cast gives null if loading lost the concrete
    // kind, so it is asserted before the kind's own field is read.
    const auto* kill = dynamic_cast<const Mission::KillMission*>(missions[0].get());
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->targetEntityToKill, Target::EntityType::Triceptor);
    // The text mixes Chinese characters with ASCII, so it also shows that non-ASCII text comes
    // back unchanged.
    EXPECT_EQ(kill->MissionText, "击败 5 Triceptor");
    const auto* combo = dynamic_cast<const Mission::ComboMission*>(missions[5].get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->comboIndex, 3);
    EXPECT_EQ(missions[1]->currentCount, 1205);
    EXPECT_TRUE(missions[1]->isCollected);
}

TEST(DataAssets, DatesKeepTheirInstantWhateverTheWrittenOffset) {
    struct Case {
        const char* text;
        std::int64_t unixSeconds;
        std::int64_t nanos;
    };
    // The first three name the same second: 00:13:20 at +02:00 is 22:13:20 the day before, and
    // 17:43:20.5 at -04:30 becomes 22:13:20.5, whose half second is 500,000,000 nanoseconds. The
    // last is a valid leap day.
    const Case cases[] = {{"2023-11-14T22:13:20Z", 1'700'000'000, 0},
                          {"2023-11-15T00:13:20+02:00", 1'700'000'000, 0},
                          {"2023-11-14T17:43:20.5-04:30", 1'700'000'000, 500'000'000},
                          {"1970-01-01T00:00:00.000000001Z", 0, 1},
                          {"2024-02-29T12:00:00Z", 1'709'208'000, 0}};
    for (const Case& c : cases) {
        Data::DateTime t;
        std::string reason;
        ASSERT_TRUE(Data::DateTime::Parse(c.text, t, reason)) << c.text << ": " << reason;
        // Adding the two durations gives nanosecond precision, so the single nanosecond of the
        // fourth case is really compared.
        EXPECT_EQ(t.value.time_since_epoch(),
                  std::chrono::seconds(c.unixSeconds) + std::chrono::nanoseconds(c.nanos))
            << c.text;
        // What has to survive writing and parsing is the instant. The text may differ from the
        // input, for example in its offset.
        Data::DateTime back;
        ASSERT_TRUE(Data::DateTime::Parse(t.ToString(), back, reason)) << t.ToString();
        EXPECT_EQ(back, t) << t.ToString();
    }
    // In order: 29 February in a common year, no offset, a space instead of the T, a year too
    // early, a year too late, an offset beyond a day, and characters after a complete date.
    for (const char* bad :
         {"2023-02-29T00:00:00Z", "2023-11-14T22:13:20", "2023-11-14 22:13:20Z", "1850-01-01T00:00:00Z",
          "99999-01-01T00:00:00Z", "2023-11-14T22:13:20+25:00", "2023-11-14T22:13:20Zjunk"}) {
        Data::DateTime t;
        std::string reason;
        EXPECT_FALSE(Data::DateTime::Parse(bad, t, reason)) << bad;
        // A refusal must also explain itself, since load errors are expected to name a reason.
        EXPECT_FALSE(reason.empty()) << bad;
    }
}

// First run, the try-again path and a save from an older version, as every level-scene load sees them.
TEST(DataAssets, ReloadGivesTheSavedStateOverTheAuthoredValues) {
    DataFolder folder;
    Progression::RegisterProgressionTypes(engine::TypeRegistry::Global());
    engine::Assets::Clear();  // fresh shared instances: other tests may have changed theirs
    Data::DataAssets assets = Data::DataAssets::LoadAuthored();
    ASSERT_NE(assets.gameData, nullptr);

    // The authored values the rest of the game relies on.
    EXPECT_EQ(assets.gameData->activatedWeaponParts, (std::array<std::int32_t, 5>{-1, 0, 0, 0, 0}));
    // Asserted before the lookups below, which check that each of the four part types has an entry
    // of its own.
    ASSERT_EQ(assets.gameData->purchaseProgresses.size(), 4u);
    for (auto type : {Weapon::WeaponPartType::MUZZLE, Weapon::WeaponPartType::SCOPE,
                      Weapon::WeaponPartType::MAGAZINE, Weapon::WeaponPartType::LAUNCHER})
        EXPECT_NE(assets.gameData->GetPurchaseProgressRef(type), nullptr);
    EXPECT_EQ(assets.charmUnlockData->currentUsedCharmIndex, -1);
    EXPECT_EQ(assets.missionData->KillMissonEntityIndex, -1);
    // Taken before the first reload, so it can show that a run without files leaves the authored
    // values as they were.
    const Json authoredGameData = Persisted(*assets.gameData);

    // First run: only GameData's file is created (it is saved back at once).
    assets.ReloadAll();
    EXPECT_TRUE(std::filesystem::exists(folder / "Data.GameData"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Data.CharmUnlockData"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Data.MissionData"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Data.RewardedItemData"));
    EXPECT_EQ(Persisted(*assets.gameData), authoredGameData);

    // Earned at a save point, then spent during a failed attempt: the reload brings back the save.
    assets.gameData->currency = 300;
    assets.rewardedItemData->rewardedMeteorCount = 2;
    assets.gameData->Save();
    assets.rewardedItemData->Save();
    assets.gameData->currency = 40;
    // The level was still 0 when the save was made, so 9 has to fall back to 0.
    assets.gameData->currentLevel = 9;
    assets.rewardedItemData->rewardedMeteorCount = 0;
    assets.charmUnlockData->currentUsedCharmIndex = 4;  // never saved: no file yet
    assets.charmUnlockData->AddNewlyUnlockedCharm(4);   // process memory only
    // Assets with a file return to what it holds; the charm asset has none and returns to its
    // authored values.
    assets.ReloadAll();
    EXPECT_EQ(assets.gameData->currency, 300);
    EXPECT_EQ(assets.gameData->currentLevel, 0);
    EXPECT_EQ(assets.rewardedItemData->rewardedMeteorCount, 2);
    EXPECT_EQ(assets.charmUnlockData->currentUsedCharmIndex, -1);
    // The mark for newly unlocked charms is not among the persisted fields, so a reload must leave
    // it alone even though it resets the charm in use.
    EXPECT_TRUE(assets.charmUnlockData->IsCharmNewlyUnlocked(4));

    // A file from before a field existed: that field keeps its authored value, the rest loads, no noise.
    testsupport::WriteFile(folder / "Data.GameData", R"({"currency": 55, "currentLevel": 3})");
    // Puts a value in memory that the file does not mention. Ending at 0 and not 20 shows that
    // missing fields are reset to the authored value before the file is applied.
    assets.gameData->exchangeCurrency = 20;
    testsupport::LogCapture log;
    EXPECT_EQ(assets.gameData->Load(), Data::AutoSaveDataAsset::LoadStatus::Loaded);
    EXPECT_EQ(assets.gameData->currency, 55);
    EXPECT_EQ(assets.gameData->currentLevel, 3);
    EXPECT_EQ(assets.gameData->exchangeCurrency, 0);
    // A missing field is normal for an older save, so it must cause neither a warning nor a
    // repair, in contrast to a field with a bad value.
    EXPECT_TRUE(log.lines.empty());
}

TEST(DataAssets, AFailedSaveReportsTheFileAndTheReasonAndChangesNothing) {
    DataFolder folder;
    // Something that is not a file stands where the save goes: the atomic rename fails.
    std::filesystem::create_directories(folder / "Data.RewardedItemData" / "keep");
    Data::RewardedItemData items;
    items.rewardedStunCount = 8;
    testsupport::LogCapture log;
    EXPECT_FALSE(items.Save());
    // The message must hold both the asset with the failure and, checked next, the full path, so
    // that the log alone shows which file could not be written.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RewardedItemData: cannot save"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, (folder / "Data.RewardedItemData").string()));
    // The unsaved count stays in memory, so a later save can still write it.
    EXPECT_EQ(items.rewardedStunCount, 8);
    // What stood in the way must still be there: a failed save may not delete it to make room.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Data.RewardedItemData" / "keep"));
}
