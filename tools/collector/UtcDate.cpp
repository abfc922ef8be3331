/*
 * Turns Unix milliseconds into UTC calendar days and minute stamps, with both entry points taking
 * the day from DayOf so they agree at midnight.
 */
#include "tools/collector/UtcDate.h"

#include <chrono>
#include <cstdio>

namespace collector {

namespace {
// Floor rounds toward the past, so -1 ms falls on 1969-12-31; truncation would give 1970-01-01.
std::chrono::sys_days DayOf(std::int64_t millis) {
    return std::chrono::floor<std::chrono::days>(
        std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(millis)));
}
}  // namespace

UtcDate UtcDate::FromUnixMillis(std::int64_t millis) {
    std::chrono::year_month_day date(DayOf(millis));
    return {static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
            static_cast<unsigned>(date.day())};
}

std::string UtcDate::ToString() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", year % 10000, month % 100, day % 100);
    return text;
}

std::string FormatUtcMinute(std::int64_t millis) {
    auto day = DayOf(millis);
    // Never negative, because the day was floored: -1 ms leaves 86399999 ms, which is 1439
    // minutes, printed as 23:59.
    auto sinceMidnight = std::chrono::milliseconds(millis) - day.time_since_epoch();
    auto minutes = std::chrono::duration_cast<std::chrono::minutes>(sinceMidnight).count();
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d:%02d", UtcDate::FromUnixMillis(millis).ToString().c_str(),
                  static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return text;
}

}  // namespace collector
