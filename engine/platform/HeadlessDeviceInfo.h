/*
 * Answers device queries from a struct of preset values, so nothing is read from the machine. The
 * getters return what the public struct holds at the time of the call, so a holder of the concrete
 * type can change a fact midway and later queries see it.
 */
#pragma once
#include <string>

#include "engine/platform/DeviceInfo.h"

namespace engine {

/// A device whose every fact is a plain field (tests and headless runs set what they need).
class HeadlessDeviceInfo final : public DeviceInfo {
public:
    struct Facts {
        std::string uniqueIdentifier = "00000000000000000000000000000000";
        std::string model = "Headless";
        std::string osName = "Headless";
        std::string osVersion = "1.0";
        int apiLevel = 33;
        int systemMemoryMB = 4096;
        int graphicsMemoryMB = 1024;
        int processorFrequencyMHz = 2000;
        int processorCount = 4;
        // Agrees with the Unknown status below: the defaults describe a device without a readable
        // battery, so a test that wants a charge should set both.
        float batteryLevel = -1;
        BatteryStatus batteryStatus = BatteryStatus::Unknown;
        std::string systemLanguage = "en-US";
        int timeZoneOffsetMinutes = 0;
    };

    HeadlessDeviceInfo() = default;
    // Taken by value and moved, so the strings of a temporary are not copied again.
    explicit HeadlessDeviceInfo(Facts f) : facts(std::move(f)) {}

    Facts facts;

    std::string uniqueIdentifier() const override { return facts.uniqueIdentifier; }
    std::string model() const override { return facts.model; }
    std::string osName() const override { return facts.osName; }
    std::string osVersion() const override { return facts.osVersion; }
    int apiLevel() const override { return facts.apiLevel; }
    int systemMemoryMB() const override { return facts.systemMemoryMB; }
    int graphicsMemoryMB() const override { return facts.graphicsMemoryMB; }
    int processorFrequencyMHz() const override { return facts.processorFrequencyMHz; }
    int processorCount() const override { return facts.processorCount; }
    float batteryLevel() const override { return facts.batteryLevel; }
    BatteryStatus batteryStatus() const override { return facts.batteryStatus; }
    std::string systemLanguage() const override { return facts.systemLanguage; }
    int timeZoneOffsetMinutes() const override { return facts.timeZoneOffsetMinutes; }
};

}  // namespace engine
