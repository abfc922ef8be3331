/*
 * Drives the in-memory notification service with a clock that moves only when told to. Scheduled
 * notes wait in pending, sorted by time, until a world frame finds them due, logs them and moves
 * them to delivered. A channel has to be registered before a note on it is accepted.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/HeadlessNotifications.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// The channel is fixed to "main", so Schedule refuses these notes until a test registers it.
LocalNotification Note(int id, WallTime at, std::string intent = {}) {
    return {id, "main", "We missed you!", "Come back", at, std::move(intent)};
}

}  // namespace

TEST(HeadlessNotifications, DueNotificationsShowOnAFrameInTimeOrder) {
    auto clock = std::make_shared<ManualWallClock>();
    auto owned = std::make_unique<HeadlessNotifications>(clock);
    HeadlessNotifications& notes = *owned;
    Platform platform({.notifications = std::move(owned)});
    Platform::SetCurrent(&platform);
    World world;
    world.GetSystem<PlatformSystem>();

    ASSERT_TRUE(notes.RegisterChannel({"main", "Default Channel", "Generic notifications"}));
    const WallTime now = clock->Now();
    // Scheduled out of order on purpose: pending sorts them to ids 1 (24 h), 2 (60 h after the
    // replacement) and 3 (72 h).
    notes.Schedule(Note(3, now + 72h, "3"));
    notes.Schedule(Note(1, now + 24h, "1"));
    notes.Schedule(Note(2, now + 48h, "2"));
    notes.Schedule(Note(2, now + 60h, "2b"));  // same id replaces
    ASSERT_EQ(notes.pending().size(), 3u);
    EXPECT_EQ(notes.pending()[1].intentData, "2b");

    testsupport::LogCapture log;
    world.RunFrame(1.f / 60);
    EXPECT_TRUE(log.lines.empty());
    // 61 h is past 24 h and 60 h but short of 72 h, so one frame shows ids 1 and 2 and leaves id 3
    // waiting.
    clock->Advance(61h);
    world.RunFrame(1.f / 60);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].text.find("id 1"), std::string::npos);
    EXPECT_NE(log.lines[1].text.find("id 2"), std::string::npos);
    EXPECT_NE(log.lines[0].text.find("We missed you!"), std::string::npos);
    EXPECT_EQ(notes.pending().size(), 1u);
    EXPECT_EQ(notes.delivered().size(), 2u);

    EXPECT_FALSE(notes.launchNotification().has_value());
    EXPECT_TRUE(notes.OpenFromNotification(2));
    EXPECT_EQ(notes.launchNotification()->intentData, "2b");
    EXPECT_FALSE(notes.OpenFromNotification(99));
    // The platform is a local object, so it must stop being current before it is destroyed.
    Platform::SetCurrent(nullptr);
}

TEST(HeadlessNotifications, UnknownChannelIsRefusedAndCancelRemoves) {
    HeadlessNotifications notes(std::make_shared<ManualWallClock>());
    testsupport::LogCapture log;
    EXPECT_FALSE(notes.Schedule(Note(1, WallTime{})));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unregistered channel 'main'"));
    EXPECT_FALSE(notes.RegisterChannel({"", "nameless"}));
    notes.RegisterChannel({"main", "Default"});
    notes.Schedule(Note(1, WallTime{} + 1h));
    notes.Schedule(Note(2, WallTime{} + 2h));
    notes.Cancel(1);
    // Cancelling an id that was never scheduled changes nothing.
    notes.Cancel(42);
    ASSERT_EQ(notes.pending().size(), 1u);
    EXPECT_EQ(notes.pending()[0].id, 2);
    notes.CancelAll();
    EXPECT_TRUE(notes.pending().empty());
}
