/*
 * Sends pulses through the static Haptics functions and counts those that reach the
 * HeadlessHaptics of the current platform.
 */
#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "engine/platform/HeadlessHaptics.h"
#include "engine/platform/Platform.h"

using namespace engine;

TEST(Haptics, PulsesReachTheCurrentPlatformOnlyWhileEnabled) {
    auto device = std::make_unique<HeadlessHaptics>();
    // Taken before the move below; the platform then owns the object the reference points to.
    HeadlessHaptics& counter = *device;
    Platform platform({.haptics = std::move(device)});
    Platform::SetCurrent(&platform);

    Haptics::Pulse(HapticStrength::Medium);
    Haptics::Pulse();
    Haptics::Pulse(HapticStrength::Heavy);
    Haptics::SetEnabled(false);
    Haptics::Pulse(HapticStrength::Medium);
    EXPECT_FALSE(Haptics::IsEnabled());
    Haptics::SetEnabled(true);
    // The explicit pulse and the one without an argument, which is medium; the pulse sent while
    // disabled is missing.
    EXPECT_EQ(counter.pulseCount(HapticStrength::Medium), 2);
    EXPECT_EQ(counter.pulseCount(HapticStrength::Heavy), 1);
    EXPECT_EQ(counter.pulseCount(), 3);

    Platform::SetCurrent(nullptr);
    Haptics::Pulse();
    EXPECT_EQ(counter.pulseCount(), 3) << "back on the built-in headless platform";
    EXPECT_NE(&Platform::Current(), &platform);
}
