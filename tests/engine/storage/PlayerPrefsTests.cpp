/*
 * Tests the preferences store through its file: values are set, then loaded again from the same
 * folder to show what really persisted. PlayerPrefs is static, so each test begins by loading from
 * its own temporary folder. The other two tests write the file by hand and check how a file broken
 * as a whole and a file with single bad entries are treated.
 */
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using engine::PlayerPrefs;

TEST(PlayerPrefs, ValuesSurviveAReloadAndKeepTheirType) {
    testsupport::TempDir dir;
    PlayerPrefs::Load(dir.path());
    PlayerPrefs::SetInt("level", 12);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("name", "关卡 1");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");

    // There is no explicit save before this second load, so the setters and DeleteKey must be
    // enough to persist the changes.
    PlayerPrefs::Load(dir.path());
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "关卡 1");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // A key holds one type; asking for another gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("level", "x"), "x");
    // Setting a key with another type replaces the old value, so the integer 12 is gone and GetInt
    // falls back to -2.
    PlayerPrefs::SetString("level", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("level", -2), -2);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Load(dir.path());
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
}

TEST(PlayerPrefs, BrokenFilesAreSetAsideAndDefaultsComeBack) {
    // In order: an empty file, JSON cut off in the middle, text that is not JSON, and valid JSON
    // whose top level is an array instead of an object.
    const char* broken[] = {"", "{\"int\": {\"a\": 1", "garbage\x01\x02", "[1,2,3]"};
    for (const char* content : broken) {
        testsupport::LogCapture logs;
        testsupport::TempDir dir;
        const auto file = dir.path() / PlayerPrefs::fileName;
        testsupport::WriteFile(file, content);
        PlayerPrefs::Load(dir.path());
        // The cut-off sample contains "a", so this also shows that nothing is kept from a partly
        // readable file.
        EXPECT_FALSE(PlayerPrefs::HasKey("a")) << content;
        EXPECT_FALSE(std::filesystem::exists(file)) << content;
        int asideCount = 0;
        for (auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().find("playerprefs.json.corrupt-") == 0) {
                ++asideCount;
                // The renamed file must keep the broken content unchanged, so the player's data
                // can still be examined.
                EXPECT_EQ(testsupport::ReadFile(entry.path()), content);
            }
        EXPECT_EQ(asideCount, 1) << content;
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, file.string())) << content;
        PlayerPrefs::SetInt("after", 1);  // and saving works again
        PlayerPrefs::Load(dir.path());
        EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
    }
}

TEST(PlayerPrefs, WrongTypedEntriesAreDroppedOneByOne) {
    testsupport::LogCapture logs;
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.path() / PlayerPrefs::fileName,
                           R"({"int":{"ok":3,"bad":"x","huge":99999999999},"float":{"f":1.5},"string":{"s":7}})");
    PlayerPrefs::Load(dir.path());
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
    // 99999999999 is above 2147483647, the largest 32-bit int, and must be dropped, not cut down
    // to some other number.
    EXPECT_FALSE(PlayerPrefs::HasKey("huge"));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
    // One warning each for "bad", "huge" and "s"; the valid "ok" and "f" cause none.
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 3u);
}
