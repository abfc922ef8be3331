#pragma once
#include <cstdint>
#include <string>

namespace collector {

/// A calendar day in UTC.
struct UtcDate {
    int year = 1970;
    unsigned month = 1;
    unsigned day = 1;

    /// The UTC day that holds a time in milliseconds since 1970-01-01.
    static UtcDate FromUnixMillis(std::int64_t millis);
    /// "YYYY-MM-DD"; built from the numbers only, so it is safe as a file name.
    std::string ToString() const;

    friend bool operator==(const UtcDate&, const UtcDate&) = default;
};

/// "YYYY-MM-DD HH:MM" in UTC.
std::string FormatUtcMinute(std::int64_t millis);

}  // namespace collector
