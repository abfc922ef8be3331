#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/sdk/AnalyticsTypes.h"
#include "src/sdk/AnalyticsValue.h"

namespace Quillora {

enum class EndpointType : int { Bigquery = 0, Snowflake = 1 };

/// What an endpoint reads from the rest of the SDK to fill a record's common fields, and where it
/// hands the finished text. Analytics provides the real one; tests a fixed one.
class RecordEnvironment {
public:
    virtual ~RecordEnvironment() = default;
    virtual std::string SessionId() = 0;
    virtual std::string InstallId() = 0;
    virtual std::string AppId() = 0;
    virtual std::string AppVersion() = 0;
    /// Seconds since the last input.
    virtual int LastInteraction() = 0;
    /// Platform API level.
    virtual int OsVersion() = 0;
    virtual std::string Udid() = 0;
    /// Milliseconds since 1970-01-01 UTC.
    virtual std::int64_t NowMilliseconds() = 0;
    /// A new 8-4-4-4-12 lowercase hexadecimal identifier.
    virtual std::string NewEventId() = 0;
    /// ("ab_" + test name, group) for every A/B test, in settings order.
    virtual void AbTestGroups(std::vector<std::pair<std::string, int>>& out) = 0;
    /// Identifiers of the active revenue-prediction experiments.
    virtual void ActiveExperiments(std::vector<std::string>& out) = 0;
    virtual LogLevel ConsoleLogLevel() = 0;
    /// Calls the Android-side analytics class's static method with the record text.
    virtual void CallBridge(std::string_view method, const std::string& record) = 0;
};

/// A record sink: turns one analytics call into one self-contained record.
class Endpoint {
public:
    virtual ~Endpoint() = default;
    virtual EndpointType GetLoggerType() const = 0;
    virtual void Init() {}
    virtual void Save() {}
    virtual void LogStandardEvent(StandardEventType type, const Parameters& parameters) = 0;
    virtual void LogCustomEvent(const std::string& eventName, const Parameters& parameters) = 0;
    virtual void Update(float deltaTime) { (void)deltaTime; }
};

}  // namespace Quillora
