/*
 * Builds the whole desktop platform over a temporary folder and checks that its services work
 * together. The device identifier and the notification schedule live in the same folder and
 * outlast the platform object, while pulses and store page requests show up as log lines.
 */
#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// The caller keeps its own pointer to the clock, so one clock can serve two platforms in turn and
// be advanced from outside.
DesktopPlatformSettings Settings(const std::filesystem::path& folder, std::shared_ptr<WallClock> clock) {
    DesktopPlatformSettings s;
    s.device.dataFolder = folder;
    s.rumble = false;
    s.clock = std::move(clock);
    return s;
}

}  // namespace

TEST(DesktopPlatform, ServicesShareTheDataFolderAcrossRestarts) {
    testsupport::TempDir data;
    auto clock = std::make_shared<ManualWallClock>();
    std::string id;
    {
        // The inner scope destroys this platform before the next one opens the same folder.
        auto platform = DesktopPlatform::Create(Settings(data.path(), clock));
        id = platform->device().uniqueIdentifier();
        platform->notifications().RegisterChannel({"main", "Main"});
        platform->notifications().Schedule({1, "main", "Hello", "There", clock->Now() + 1h, "1"});
    }
    auto platform = DesktopPlatform::Create(Settings(data.path(), clock));
    EXPECT_EQ(platform->device().uniqueIdentifier(), id);
    testsupport::LogCapture log;
    // The note was due after one hour, so it is overdue at the first Update.
    clock->Advance(2h);
    platform->Update();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "\"Hello\""));
}

TEST(DesktopPlatform, HapticsAndStorePageBecomeLogLinesWithoutDevices) {
    testsupport::TempDir data;
    auto platform = DesktopPlatform::Create(Settings(data.path(), nullptr));
    // Haptics::Pulse takes no platform and goes to the current one, so this must come first.
    Platform::SetCurrent(platform.get());
    testsupport::LogCapture log;
    Haptics::Pulse(HapticStrength::Medium);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Haptics: medium pulse"));
    // The line break in the name comes out as a question mark, which keeps the message on one log
    // line.
    platform->storePage().OpenStorePage("com.quillora.primalshot\n; rm -rf /");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "'com.quillora.primalshot?; rm -rf /'"));
    Platform::SetCurrent(nullptr);
}
