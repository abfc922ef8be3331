/*
 * Checks where the desktop device facts come from. The identifier is drawn from an entropy
 * function once and then kept in the data folder, while model, battery and processor speed are
 * read from files below a system root. Tests replace all three sources, so a temporary folder can
 * play the part of the machine.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/platform/desktop/DesktopDeviceInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The generator is held by a shared pointer, so copies of the settings go on drawing from one
// sequence. A fixed seed makes the identifier repeatable, and a different seed stands for the
// fresh randomness of another start.
DesktopDeviceSettings Settings(const fs::path& folder, std::uint64_t seed, fs::path root = "/") {
    DesktopDeviceSettings s;
    s.dataFolder = folder;
    s.systemRoot = std::move(root);
    auto random = std::make_shared<Random>(seed);
    s.entropy = [random] { return random->NextU64(); };
    return s;
}

void Put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    testsupport::WriteFile(file, text);
}

}  // namespace

TEST(DesktopDeviceInfo, IdentifierIsMadeOnceAndSurvivesRestarts) {
    testsupport::TempDir data, otherData;
    const std::string first = DesktopDeviceInfo(Settings(data.path(), 1)).uniqueIdentifier();
    // 32 lower-case hex digits, which is 128 bits.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    })) << first;
    // A restart draws other random numbers, yet reads the stored identifier.
    EXPECT_EQ(DesktopDeviceInfo(Settings(data.path(), 2)).uniqueIdentifier(), first);
    // Seed 2 again, but in a folder without a stored identifier, so this time the draw is used.
    EXPECT_NE(DesktopDeviceInfo(Settings(otherData.path(), 2)).uniqueIdentifier(), first);
}

TEST(DesktopDeviceInfo, DamagedIdentifierFileIsSetAsideAndReplaced) {
    testsupport::TempDir data;
    testsupport::WriteFile(data.path() / DesktopDeviceInfo::idFileName, "not-an-id\n");
    testsupport::LogCapture log;
    const std::string id = DesktopDeviceInfo(Settings(data.path(), 5)).uniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "device_id"));
    // Seed 6 would draw something else; getting the same text shows that the replacement was
    // stored.
    EXPECT_EQ(DesktopDeviceInfo(Settings(data.path(), 6)).uniqueIdentifier(), id);
    int asideFiles = 0;
    for (auto& e : fs::directory_iterator(data.path()))
        asideFiles += e.path().filename().string().starts_with("device_id.corrupt-") ? 1 : 0;
    // Exactly one, because the second start found a good file and had nothing to set aside.
    EXPECT_EQ(asideFiles, 1);
}

TEST(DesktopDeviceInfo, FactsComeFromTheSystemTree) {
    testsupport::TempDir data, root;
    const fs::path r = root.path();
    Put(r / "sys/class/dmi/id/sys_vendor", "Quill Labs\n");
    Put(r / "sys/class/dmi/id/product_name", "Workstation 7\n");
    // Given in kHz: 3600000 / 1000 = 3600 MHz.
    Put(r / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3600000\n");
    // A mains supply stands beside the battery, so the battery has to be picked by its type and
    // not by being the only entry.
    Put(r / "sys/class/power_supply/AC/type", "Mains\n");
    Put(r / "sys/class/power_supply/BAT0/type", "Battery\n");
    // A percentage, returned as a fraction: 57 becomes 0.57.
    Put(r / "sys/class/power_supply/BAT0/capacity", "57\n");
    Put(r / "sys/class/power_supply/BAT0/status", "Discharging\n");
    auto settings = Settings(data.path(), 1, r);
    settings.apiLevel = 30;
    settings.locale = "zh_CN.UTF-8";
    DesktopDeviceInfo device(settings);
    EXPECT_EQ(device.model(), "Quill Labs Workstation 7");
    EXPECT_EQ(device.processorFrequencyMHz(), 3600);
    EXPECT_FLOAT_EQ(device.batteryLevel(), 0.57f);
    EXPECT_EQ(device.batteryStatus(), BatteryStatus::Discharging);
    EXPECT_EQ(device.apiLevel(), 30);
    EXPECT_EQ(device.systemLanguage(), "zh-CN");
    // The tree holds no memory figure, so no exact value can be expected here.
    EXPECT_GT(device.systemMemoryMB(), 0);
    EXPECT_GT(device.processorCount(), 0);
    EXPECT_EQ(device.operatingSystem(), device.osName() + " " + device.osVersion());

    Put(r / "sys/class/power_supply/BAT0/status", "Charging\n");
    EXPECT_EQ(device.batteryStatus(), BatteryStatus::Charging) << "read when asked";
}

TEST(DesktopDeviceInfo, MissingFactsReadAsUnknown) {
    testsupport::TempDir data, emptyRoot;
    // Only this file exists, so the speed comes from its "cpu MHz" line, and 2112.500 becomes
    // 2112.
    Put(emptyRoot.path() / "proc/cpuinfo", "processor\t: 0\ncpu MHz\t\t: 2112.500\n");
    DesktopDeviceInfo device(Settings(data.path(), 1, emptyRoot.path()));
    // Minus one marks an unknown level, since zero is a real reading of an empty battery.
    EXPECT_EQ(device.batteryLevel(), -1.f);
    EXPECT_EQ(device.batteryStatus(), BatteryStatus::Unknown);
    EXPECT_EQ(device.processorFrequencyMHz(), 2112) << "falls back to /proc/cpuinfo";
    EXPECT_TRUE(device.model().starts_with("Desktop")) << device.model();
}

TEST(DesktopDeviceInfo, LanguageTagsFromLocales) {
    // The encoding after the dot and the modifier after the at sign are cut off, and the
    // underscore becomes a hyphen. "C", "POSIX" and an empty locale name no language and fall back
    // to "en".
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "en-US"}, {"pt_BR", "pt-BR"}, {"de_DE@euro", "de-DE"}, {"C", "en"},
        {"POSIX", "en"},          {"", "en"},         {"C.UTF-8", "en"},       {"fr", "fr"}};
    for (auto [locale, tag] : cases) EXPECT_EQ(DesktopDeviceInfo::LanguageTag(locale), tag) << locale;
}
