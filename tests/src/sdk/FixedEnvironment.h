/*
 * Gives the record endpoints constant identity, version and clock values, so that the text of a
 * record can be predicted. Tests set the public fields before or between log calls and then read
 * the result from the list of bridge calls.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "src/sdk/Endpoint.h"

namespace testsupport {

/// A record environment with fixed identity and clock that remembers every bridge call.
struct FixedEnvironment : Quillora::RecordEnvironment {
    // Method name and record text, in the order the calls arrived.
    std::vector<std::pair<std::string, std::string>> calls;
    std::vector<std::pair<std::string, int>> abGroups;
    std::vector<std::string> experiments;
    Quillora::LogLevel level = Quillora::LogLevel::ERROR;
    int eventCounter = 0;
    int lastInteraction = 4;

    std::string SessionId() override { return "0123456789abcdef0123456789abcdef"; }
    std::string InstallId() override { return "fedcba9876543210fedcba9876543210"; }
    std::string AppId() override { return "com.quillora.primalshot"; }
    std::string AppVersion() override { return "0.1.0"; }
    int LastInteraction() override { return lastInteraction; }
    int OsVersion() override { return 33; }
    std::string Udid() override { return "device-1"; }
    std::int64_t NowMilliseconds() override { return 1766448000123; }
    std::string NewEventId() override {
        // The id has 36 characters, which fits with its terminator. The counter is raised before
        // use, so the first id ends in 000000000001.
        char buf[40];
        std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", ++eventCounter);
        return buf;
    }
    // Replaces whatever the caller's list held instead of appending to it.
    void AbTestGroups(std::vector<std::pair<std::string, int>>& out) override { out = abGroups; }
    void ActiveExperiments(std::vector<std::string>& out) override { out = experiments; }
    Quillora::LogLevel ConsoleLogLevel() override { return level; }
    void CallBridge(std::string_view method, const std::string& record) override {
        calls.emplace_back(std::string(method), record);
    }
};

}  // namespace testsupport
