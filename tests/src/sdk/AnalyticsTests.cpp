/*
 * Runs the static Analytics layer on platform hooks whose clock, input, random numbers and bridge
 * the fixture controls, and checks the JSON records that reach the bridge. SetUp prepares the
 * preferences, the settings file and the hooks before it calls Launch, since Init already logs
 * through them. Launching again imitates a process restart: static state is reset while stored
 * preferences stay, so tests move the clock, relaunch and look at the records of that launch
 * alone. The plain tests at the end cover the group draw, device-scoped preferences and settings
 * parsing without the fixture.
 */
#include "src/sdk/Analytics.h"

#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/sdk/DevicePrefs.h"
#include "src/sdk/QuilloraSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using namespace Quillora;
using nlohmann::json;

namespace {

constexpr double kDay = 86400;
// 2026-12-23 10:00 UTC.
constexpr double kStart = 1798020000;

/// A fresh device and data folder; "launches" reset the process state and keep the stored preferences.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Load(dir.path());
        const auto settingsFile = dir.path() / "QuilloraSettings.json";
        // The tests below depend on these numbers: half of the devices join a test with two
        // groups, day 3 sends ret3, and the level milestone sends lvl5.
        testsupport::WriteFile(settingsFile, R"({
            "LogLevel": "ERROR",
            "ABTestElements": [{"Percent": 0.5, "Name": "difficulty", "GroupCount": 2}],
            "RetentionEventsAndroid": [{"count": 3, "adjustToken": "ret3", "firebaseToken": "fb_ret3"}],
            "LevelAchievedEventsAndroid": [{"count": 5, "adjustToken": "lvl5", "firebaseToken": ""}]
        })");
        // The path survives the ResetForTests call in Launch, so each launch reads this file again
        // and a test can rewrite it in between.
        QuilloraSettings::SetResourcePath(settingsFile);
        auto& p = Analytics::platform;
        // A new platform object drops hooks left by an earlier test before the ones below are set.
        p = AnalyticsPlatform{};
        p.deviceUniqueIdentifier = [] { return std::string("dev42"); };
        p.deviceModel = [] { return std::string("Desktop"); };
        p.operatingSystem = [] { return std::string("Linux"); };
        p.graphicsMemoryMb = [] { return 2048; };
        p.cpuFrequencyMhz = [] { return 3000; };
        p.batteryLevel = [] { return 0.5f; };
        p.apiLevel = [] { return 33; };
        p.bridgeCall = [this](std::string_view method, const std::string& text) {
            // Other bridge methods are ignored, so an index into records counts these events only.
            if (method == "addSnowflakeEvent") records.push_back(json::parse(text));
        };
        p.advertisingIdentifier = [] { return std::string("ad-id-1"); };
        p.unixTime = [this] { return now; };
        p.utcOffsetSeconds = [] { return 3600; };
        p.anyInput = [this] { return input; };
        p.realtimeSinceStartup = [this] { return realtime; };
        p.random64 = [this] { return rng(); };
        // Reads the member at the time of the draw, so a test can change nextRandom between
        // launches.
        ABTest::drawRandom = [this] { return nextRandom; };
        DevicePrefs::SetDeviceIdentifierSource([] { return std::string("dev42"); });
        Launch();
    }
    // Several hooks capture this fixture, and they live in static state. They are replaced here so
    // that nothing can call into the fixture after it is destroyed.
    void TearDown() override {
        Analytics::ResetForTests();
        QuilloraSettings::ResetForTests();
        DevicePrefs::ResetForTests();
        ABTest::drawRandom = nullptr;
        Analytics::platform = AnalyticsPlatform{};
    }
    // Imitates a process start. Static state goes first, then a new world replaces the old one,
    // and the records are emptied just before Init so that they hold only what this launch logs.
    // The preferences are left alone, which is why the install mark and the drawn test number
    // carry over.
    void Launch() {
        Analytics::ResetForTests();
        QuilloraSettings::ResetForTests();
        DevicePrefs::ResetForTests();
        world = std::make_unique<engine::World>();
        records.clear();
        Analytics::Init(*world);
    }
    std::vector<std::string> Types() const {
        std::vector<std::string> out;
        for (auto& r : records) out.push_back(r["type"]);
        return out;
    }

    testsupport::TempDir dir;
    std::unique_ptr<engine::World> world;
    std::vector<json> records;
    double now = kStart;
    double realtime = 0;
    bool input = false;
    // Below the test's share of 0.5, so by default the device takes part.
    float nextRandom = 0.3f;
    // The fixed seed gives each test the same sequence of random numbers.
    std::mt19937_64 rng{7};
};

}  // namespace

TEST_F(AnalyticsTest, FirstLaunchLogsInstallThenSessionAndTheSecondNoInstall) {
    // The order is part of the check, and the indexes 0 and 1 below rely on it.
    EXPECT_EQ(Types(), (std::vector<std::string>{"ab_start", "install", "session_start", "idfaCollected"}));
    EXPECT_EQ(records[0]["ab_name"], "difficulty");
    EXPECT_EQ(records[0]["ab_variant"], 2);  // 0.3 / 0.5 × 2 → 1.2 → group 2
    EXPECT_EQ(records[1]["device_model"], "Desktop");
    EXPECT_EQ(records[1]["battery_level"], 0.5);
    EXPECT_EQ(records[1]["sid"].get<std::string>().size(), 32u);
    EXPECT_EQ(records[1]["iid"], Analytics::InstallID());
    // The stored key is the device identifier dev42 followed by the bare name, so the mark belongs
    // to one device.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("dev42INSTALL_LOGGED"), 1);

    now += 3600;
    Launch();
    EXPECT_EQ(Types(), (std::vector<std::string>{"session_start"})) << "no install, no test start, same idfa";
}

TEST_F(AnalyticsTest, IdleForMoreThanTheTimeoutStartsANewSessionOnTheNextInput) {
    const std::string first = Analytics::SESSION_ID;
    records.clear();
    // An input after 299 s must not open a session, while the one 301 s later must. The input flag
    // stays true from here on, so both frames see an input.
    now += 299;
    input = true;
    world->RunFrame(0.016f);
    EXPECT_TRUE(records.empty());
    now += 301;
    world->RunFrame(0.016f);
    ASSERT_EQ(Types(), (std::vector<std::string>{"session_start"}));
    // The record that opens the session must already carry the new id, not the one it replaces.
    EXPECT_NE(records[0]["sid"], first);
    EXPECT_EQ(records[0]["sid"], Analytics::SESSION_ID);
}

TEST_F(AnalyticsTest, RetentionReportsEachCohortDayOnce) {
    struct Step {
        double day;
        int expectedRetention;  // 0: none
    };
    // Installed on day 0; starts on days 2, 3, 3 again, 9, 14.
    const Step steps[] = {{2, 0}, {3, 3}, {3.2, 0}, {9, 0}, {14, 14}};
    for (const Step& s : steps) {
        // Each step counts from the install time, not from the step before. Day 3.2 is 4.8 hours
        // after the day 3 launch, 14:48 UTC, so it is still the same cohort day and must not
        // report again.
        now = kStart + s.day * kDay;
        Launch();
        // Stays 0 when the launch logs no retention record, which matches the table's value for
        // none.
        int reported = 0;
        for (auto& r : records)
            if (r["type"] == "retention") reported = r["retention_day"];
        EXPECT_EQ(reported, s.expectedRetention) << "day " << s.day;
        if (s.expectedRetention == 3) {
            // The attribution token goes out; the analytics service is not started yet at that point.
            EXPECT_EQ(Analytics::attribution.trackedEvents, (std::vector<std::string>{"ret3"}));
            EXPECT_TRUE(Analytics::analyticsService.loggedEvents.empty());
        }
    }
}

TEST_F(AnalyticsTest, LevelRecordsFilterReservedKeysAndMarkReplays) {
    testsupport::LogCapture logs;
    records.clear();
    // Two of the three keys are reserved. The record must keep the real level 5003 rather than the
    // caller's 1, drop ab_cheat, and let weapon through.
    Analytics::LogLevelStarted(5003, Parameters{{"level_id", 1}, {"ab_cheat", 2}, {"weapon", std::string("uzi")}});
    // Starting the same level a second time is what turns replay to true in the second record.
    Analytics::LogLevelStarted(5003);
    // The clock stood at 0 when the level started, so the duration is 41.5 s before rounding.
    realtime = 41.5;
    Analytics::LogLevelSucceeded(5003, 0);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["level_id"], 5003);
    EXPECT_EQ(records[0]["replay"], false);
    EXPECT_EQ(records[0]["weapon"], "uzi");
    EXPECT_FALSE(records[0].contains("ab_cheat"));
    EXPECT_EQ(records[1]["replay"], true);
    EXPECT_EQ(records[2]["level_duration"], 42);  // 41.5 rounds to even
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "PROHIBITED ANALYTICS KEY: level_id, RESERVED FOR SYSTEM USAGE"));
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "PROHIBITED ANALYTICS KEY: ab_cheat, RESERVED FOR AB TESTS"));
    EXPECT_EQ(Analytics::attribution.trackedEvents, (std::vector<std::string>{"lvl5"})) << "level 5 milestone once";

    // Custom events are not filtered.
    Analytics::LogEvent("custom", Parameters{{"ab_x", 1}});
    EXPECT_EQ(records.back()["ab_x"], 1);
}

TEST_F(AnalyticsTest, AbGroupsAreStableOverridableAndEndWhenRemoved) {
    EXPECT_EQ(Analytics::GetGroupForABTest("difficulty"), 2);
    nextRandom = 0.9f;  // a new draw would land outside the test
    Launch();
    EXPECT_EQ(Analytics::GetGroupForABTest("difficulty"), 2) << "the stored number decides";
    Analytics::OverrideGroupForABTest("difficulty", 3);  // above GroupCount: ignored
    EXPECT_EQ(Analytics::GetGroupForABTest("difficulty"), 2);
    // 0 is accepted as an override although it is also the group of a device outside the test, so
    // it has to be told apart from having no override.
    Analytics::OverrideGroupForABTest("difficulty", 0);
    EXPECT_EQ(Analytics::GetGroupForABTest("difficulty"), 0);
    Launch();
    EXPECT_EQ(Analytics::GetGroupForABTest("difficulty"), 0) << "the override is stored";
    // Falls back to the number drawn at the first launch, which is still stored: 0.3 gives group 2
    // again, even though the hook now returns 0.9.
    Analytics::ClearOverrideGroupForABTest("difficulty");
    EXPECT_EQ(Analytics::GetGroupForABTest("difficulty"), 2);
    {
        testsupport::LogCapture logs;
        EXPECT_EQ(Analytics::GetGroupForABTest("nope"), -1);
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "AB Test not found: nope"));
    }
    // The new settings no longer list the test. The next launch notices that a test this device
    // had joined is gone and reports its end before the session starts.
    testsupport::WriteFile(dir.path() / "QuilloraSettings.json", R"({"LogLevel": "ERROR"})");
    Launch();
    EXPECT_EQ(Types(), (std::vector<std::string>{"ab_end", "session_start"}));
}

TEST(ABTestGroups, GroupTable) {
    struct Case {
        float random;
        int group;
    };
    // With a share of 0.5 and two groups, the group is random / 0.5 × 2 rounded up: 0.1 gives 0.4
    // and group 1, 0.25 gives exactly 1 and stays in group 1. Both ends of the share lie outside
    // the test, so 0 and 0.5 give group 0.
    const Case cases[] = {{0.1f, 1}, {0.3f, 2}, {0.7f, 0}, {0.f, 0}, {0.5f, 0}, {0.25f, 1}};
    testsupport::TempDir dir;
    engine::PlayerPrefs::Load(dir.path());
    for (const Case& c : cases) {
        // The drawn number is stored and would decide the later rounds too, since every round uses
        // the test name "t".
        engine::PlayerPrefs::DeleteAll();
        ABTest::drawRandom = [&c] { return c.random; };
        ABTest t(0.5f, "t", 2);
        EXPECT_EQ(t.GroupID(), c.group) << c.random;
    }
    // The last hook refers to a loop variable that no longer exists, so it must not stay
    // installed.
    ABTest::drawRandom = nullptr;
}

TEST(DevicePrefs, BareKeysMoveUnderTheDeviceScopeOnFirstRead) {
    testsupport::TempDir dir;
    engine::PlayerPrefs::Load(dir.path());
    DevicePrefs::ResetForTests();
    DevicePrefs::SetDeviceIdentifierSource([] { return std::string("D1"); });
    // Written through the raw store, so these keys carry no device prefix yet.
    engine::PlayerPrefs::SetString("QL_IDFA", "old");
    engine::PlayerPrefs::SetInt("ql_last_level", 4);
    engine::PlayerPrefs::SetFloat("abr_x", 0.25f);
    EXPECT_TRUE(DevicePrefs::HasKey("QL_IDFA"));
    EXPECT_EQ(DevicePrefs::GetString("QL_IDFA", "none"), "old");
    EXPECT_EQ(DevicePrefs::GetInt("ql_last_level", 0), 4);
    EXPECT_FLOAT_EQ(DevicePrefs::GetFloat("abr_x", -1), 0.25f);
    // The value was moved, not copied: the bare key is gone and the same text now sits under the
    // prefix D1.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("QL_IDFA"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("D1QL_IDFA"), "old");
    EXPECT_EQ(DevicePrefs::GetFloat("expr_new", -1), -1) << "a fresh experiment reads the default";
    DevicePrefs::SetBool("flag", true);
    EXPECT_TRUE(DevicePrefs::GetBool("flag", false));
    DevicePrefs::ResetForTests();
    DevicePrefs::SetDeviceIdentifierSource(nullptr);
}

TEST(QuilloraSettings, MissingResourceIsTheFixedErrorAndBadFieldsKeepDefaults) {
    testsupport::LogCapture logs;
    QuilloraSettings::SetResourcePath("/nonexistent/QuilloraSettings.json");
    EXPECT_EQ(QuilloraSettings::ins(), nullptr);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "QuilloraSettings:null"));
    // Two fields have the wrong type. Each keeps its default and logs one warning, hence the count
    // of 2 below, while the valid field after them is still read.
    auto s = QuilloraSettings::Parse(R"({"LogLevel": 7, "NotificationTitle": 3, "CrossPromoEnabled": true})", "test");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LogLevel, LogLevel::DEBUG);
    EXPECT_EQ(s->NotificationTitle, "We missed you!");
    EXPECT_TRUE(s->CrossPromoEnabled);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 2u);
    QuilloraSettings::ResetForTests();
}
