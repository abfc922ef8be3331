/*
 * Checks that the desktop notification service keeps its channels, its schedule and what it has
 * already shown in a file in the data folder. Restarts are played by building a new object over
 * the same folder with the same clock. Due notes are logged by Update, once each, and a file that
 * cannot be read is moved aside.
 */
#include <gtest/gtest.h>

#include "engine/platform/desktop/DesktopNotifications.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

/// What the SDK schedules at start: one channel, four re-engagement notifications.
void ScheduleReengagement(LocalNotifications& notes, WallTime now) {
    notes.CancelAll();
    notes.RegisterChannel({"quillora_notifications", "Default Channel", "Generic notifications"});
    // The day count serves as id, as delay and as intent data, so the tests can tell the four
    // notes apart by one number.
    for (int days : {1, 3, 7, 30})
        notes.Schedule({days, "quillora_notifications", "We missed you!",
                        "Isn't it the perfect time for a little more?", now + std::chrono::hours(24 * days),
                        std::to_string(days)});
}

}  // namespace

TEST(DesktopNotifications, ScheduleSurvivesRestartAndDueOnesAreLoggedOnce) {
    testsupport::TempDir data;
    auto clock = std::make_shared<ManualWallClock>();
    {
        DesktopNotifications notes(data.path(), clock);
        ScheduleReengagement(notes, clock->Now());
    }
    // One second past day 3, so the notes of days 1 and 3 are due and those of days 7 and 30 are
    // not.
    clock->Advance(3 * 24h + 1s);
    testsupport::LogCapture log;
    {
        DesktopNotifications restarted(data.path(), clock);
        ASSERT_EQ(restarted.pending().size(), 4u);
        ASSERT_EQ(restarted.channels().size(), 1u);
        EXPECT_EQ(restarted.channels()[0].description, "Generic notifications");
        // Subtracting the advance gives back the original start; seven days after it is the third
        // note in time order.
        EXPECT_EQ(restarted.pending()[2].fireTime, clock->Now() - 3 * 24h - 1s + 7 * 24h);
        restarted.Update();
        // The second call must add no line, which keeps the count below at two.
        restarted.Update();
        EXPECT_EQ(log.lines.size(), 2u) << "day 1 and day 3, once each";
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Notification due: \"We missed you!\""));
        EXPECT_TRUE(log.Contains(LogLevel::Info, "id 3"));
    }
    DesktopNotifications third(data.path(), clock);
    ASSERT_EQ(third.pending().size(), 2u) << "shown ones stay shown after a restart";
    EXPECT_EQ(third.pending()[0].intentData, "7");
    // Note 3 was shown by the previous object, so opening it here works only if shown notes are
    // stored too.
    ASSERT_TRUE(third.OpenFromNotification(3));
    EXPECT_EQ(third.launchNotification()->intentData, "3");
    third.Update();
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(DesktopNotifications, DamagedScheduleIsSetAsideAndStartsEmpty) {
    // Text that is not JSON, valid JSON with a wrong type for the channels, and an entry whose id
    // is text.
    for (const char* content : {"{not json", R"({"channels": 3, "pending": []})",
                                R"({"channels": [], "pending": [{"id": "x"}]})"}) {
        SCOPED_TRACE(content);
        testsupport::TempDir data;
        testsupport::WriteFile(data.path() / DesktopNotifications::fileName, content);
        testsupport::LogCapture log;
        DesktopNotifications notes(data.path(), std::make_shared<ManualWallClock>());
        EXPECT_TRUE(notes.pending().empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "notifications.json"));
        EXPECT_FALSE(std::filesystem::exists(notes.file())) << "moved aside, not overwritten";
        ScheduleReengagement(notes, WallTime{});
        // Read by a second object while the first is still alive, so the schedule must be on disk
        // before any destructor runs.
        EXPECT_EQ(DesktopNotifications(data.path()).pending().size(), 4u);
    }
}
