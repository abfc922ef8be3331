#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/DeviceInfo.h"

namespace engine {

/// Where the desktop device facts come from; the defaults read the real machine.
struct DesktopDeviceSettings {
    /// Holds the identifier file (the data folder when empty).
    std::filesystem::path dataFolder;
    /// Root under which /sys and /proc are read (a fake tree in tests).
    std::filesystem::path systemRoot = "/";
    /// Stand-in for the Android API level.
    int apiLevel = 33;
    /// Stand-in until the renderer reports the real figure.
    int graphicsMemoryMB = 1024;
    /// Overrides the locale taken from LC_ALL / LC_MESSAGES / LANG ("pt_BR.UTF-8").
    std::string locale;
    /// Random bits for a new identifier (std::random_device when empty).
    std::function<std::uint64_t()> entropy;
};

/// Facts of the Linux desktop. The identifier is made once and kept in "device_id" of the data
/// folder; the battery is read from /sys each time it is asked for.
class DesktopDeviceInfo final : public DeviceInfo {
public:
    static constexpr const char* idFileName = "device_id";

    explicit DesktopDeviceInfo(DesktopDeviceSettings settings = {});

    std::string uniqueIdentifier() const override { return _id; }
    std::string model() const override { return _model; }
    std::string osName() const override { return _osName; }
    std::string osVersion() const override { return _osVersion; }
    int apiLevel() const override { return _settings.apiLevel; }
    int systemMemoryMB() const override { return _memoryMB; }
    int graphicsMemoryMB() const override { return _settings.graphicsMemoryMB; }
    int processorFrequencyMHz() const override { return _frequencyMHz; }
    int processorCount() const override { return _processors; }
    float batteryLevel() const override;
    BatteryStatus batteryStatus() const override;
    std::string systemLanguage() const override { return _language; }
    int timeZoneOffsetMinutes() const override;

    /// "pt_BR.UTF-8" -> "pt-BR"; "C", "POSIX" and empty -> "en".
    static std::string LanguageTag(std::string_view locale);

private:
    std::string LoadOrCreateIdentifier() const;
    std::filesystem::path Sys(std::string_view relative) const { return _settings.systemRoot / relative; }
    std::filesystem::path FindBattery() const;

    DesktopDeviceSettings _settings;
    std::string _id, _model, _osName, _osVersion, _language;
    int _memoryMB = 0, _frequencyMHz = 0, _processors = 0;
};

}  // namespace engine
