/*
 * Checks that a Unix time in milliseconds becomes the right UTC day and minute.
 */
#include "tools/collector/UtcDate.h"

#include <gtest/gtest.h>

namespace collector {
namespace {

TEST(UtcDateTest, DaysAndMinutesAreInUtc) {
    struct Case {
        std::int64_t millis;
        std::string day;
        std::string minute;
    };
    // The values sit on edges: the epoch, both sides of a midnight, a leap day in a century year
    // and the last millisecond of 2099. Minutes are cut, not rounded: 23:59:59.999 gives 23:59.
    const std::vector<Case> cases = {
        {0, "1970-01-01", "1970-01-01 00:00"},
        {1'797'984'000'000LL - 1, "2026-12-22", "2026-12-22 23:59"},
        {1'797'984'000'000LL, "2026-12-23", "2026-12-23 00:00"},
        {951'782'400'000LL, "2000-02-29", "2000-02-29 00:00"},
        {4'102'444'799'999LL, "2099-12-31", "2099-12-31 23:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UtcDate::FromUnixMillis(c.millis).ToString(), c.day) << c.millis;
        EXPECT_EQ(FormatUtcMinute(c.millis), c.minute) << c.millis;
    }
}

}  // namespace
}  // namespace collector
