#pragma once
#include <string>

namespace engine {

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

const char* ToString(BatteryStatus status);

/// Facts about the device the game runs on, as analytics and the SDK report them.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;

    /// A random identifier made once per install and kept across restarts (32 hex digits).
    virtual std::string uniqueIdentifier() const = 0;
    virtual std::string model() const = 0;
    virtual std::string osName() const = 0;
    virtual std::string osVersion() const = 0;
    /// "<osName> <osVersion>".
    std::string operatingSystem() const { return osName() + " " + osVersion(); }
    /// The platform API level (Android's SDK number; a configured stand-in elsewhere).
    virtual int apiLevel() const = 0;
    virtual int systemMemoryMB() const = 0;
    virtual int graphicsMemoryMB() const = 0;
    /// Highest processor clock in MHz (0 when unknown).
    virtual int processorFrequencyMHz() const = 0;
    virtual int processorCount() const = 0;
    /// Charge 0..1, or -1 when the device has no battery or it cannot be read.
    virtual float batteryLevel() const = 0;
    virtual BatteryStatus batteryStatus() const = 0;
    /// BCP 47 language tag of the user's language ("en-US", "zh-CN").
    virtual std::string systemLanguage() const = 0;
    /// Minutes east of UTC, now.
    virtual int timeZoneOffsetMinutes() const = 0;
};

}  // namespace engine
