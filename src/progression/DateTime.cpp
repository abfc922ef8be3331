/*
 * Converts instants to and from date text for the save files. Parse walks the text left to right
 * through Digits and Expect, checks the ranges, then turns the calendar date into seconds since
 * 1970 with its own day arithmetic. ToString goes the other way through the system's time zone, so
 * its text carries local time plus the UTC offset. The field codec at the end connects both to
 * loading and saving, while Now reads a replaceable clock shared by the whole process.
 */
#include "src/progression/DateTime.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace Data {
namespace {

// Not owned: a clock set here must stay alive while Now can use it. Null selects the system clock.
engine::WallClock* s_clock = nullptr;

using Nanos = std::chrono::nanoseconds;

// Days since 1970-01-01 of a proleptic Gregorian date (exact for every year of the accepted range).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month, counted from March: May is month 2, and (153 * 2 + 2) / 5 = 61, the
    // 31 + 30 days of March and April.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2024-05-01, era is 5 and doe is 8827, so 730485 + 8827 - 719468 = 19844 days.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `count` decimal digits at `pos`.
bool Digits(std::string_view text, std::size_t& pos, std::size_t count, int& out) {
    if (pos + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Position and result change only once all the digits have been read.
    pos += count;
    out = value;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

DateTime DateTime::Now() {
    return {s_clock != nullptr ? s_clock->Now() : std::chrono::system_clock::now()};
}

void DateTime::SetClock(engine::WallClock* clock) {
    s_clock = clock;
}

std::string DateTime::ToString() const {
    const std::int64_t ns = std::chrono::duration_cast<Nanos>(value.time_since_epoch()).count();
    std::int64_t seconds = ns / 1'000'000'000;
    std::int64_t fraction = ns % 1'000'000'000;
    // Division truncates toward zero, so an instant before 1970 leaves a negative remainder. One
    // nanosecond before the epoch becomes second -1 with fraction 999999999.
    if (fraction < 0) {
        fraction += 1'000'000'000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                          local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (fraction != 0) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%09lld", static_cast<long long>(fraction));
        // Trailing zeros are dropped but leading ones count: half a second, 500000000, is written
        // as .5.
        std::string_view f(digits);
        while (!f.empty() && f.back() == '0') f.remove_suffix(1);
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%.*s",
                           static_cast<int>(f.size()), f.data());
    }
    const long offset = local.tm_gmtoff;
    if (offset == 0) {
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "Z");
    } else {
        const long a = offset < 0 ? -offset : offset;
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%c%02ld:%02ld",
                      offset < 0 ? '-' : '+', a / 3600, (a % 3600) / 60);
    }
    return text;
}

bool DateTime::Parse(std::string_view text, DateTime& out, std::string& reason) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The && chain stops at the first mismatch, so each step starts where the previous one ended.
    const bool shape = Digits(text, pos, 4, year) && Expect(text, pos, '-') && Digits(text, pos, 2, month) &&
                       Expect(text, pos, '-') && Digits(text, pos, 2, day) && Expect(text, pos, 'T') &&
                       Digits(text, pos, 2, hour) && Expect(text, pos, ':') && Digits(text, pos, 2, minute) &&
                       Expect(text, pos, ':') && Digits(text, pos, 2, second);
    if (!shape) {
        reason = "expected a date and time like 2024-05-01T14:03:22+02:00";
        return false;
    }
    std::int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        std::size_t count = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (++count > 9) {
                reason = "more than 9 fraction digits";
                return false;
            }
            fraction = fraction * 10 + (text[pos++] - '0');
        }
        if (count == 0) {
            reason = "a '.' without fraction digits";
            return false;
        }
        // Scales the digits to nanoseconds: .5 gives 5 with count 1, and eight more zeros make
        // 500000000.
        for (; count < 9; ++count) fraction *= 10;
    }
    int offsetSeconds = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos++] == '-' ? -1 : 1;
        int oh = 0, om = 0;
        if (!Digits(text, pos, 2, oh) || !Expect(text, pos, ':') || !Digits(text, pos, 2, om) || oh > 18 ||
            om > 59) {
            reason = "a UTC offset must be +HH:MM or -HH:MM";
            return false;
        }
        offsetSeconds = sign * (oh * 3600 + om * 60);
    } else {
        reason = "the UTC offset is missing (Z, +HH:MM or -HH:MM)";
        return false;
    }
    if (pos != text.size()) {
        reason = "unexpected text after the date and time";
        return false;
    }
    // These years also keep the nanosecond total below within 64 bits.
    if (year < 1900 || year > 2200) {
        reason = "the year " + std::to_string(year) + " is out of range (1900 to 2200)";
        return false;
    }
    // The month is tested before DaysInMonth uses it as an array index.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59) {
        reason = "not a valid calendar date and time";
        return false;
    }
    // Subtracting the offset gives UTC: 14:03:22+02:00 becomes 12:03:22.
    const std::int64_t seconds =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
        minute * 60 + second - offsetSeconds;
    out.value =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            Nanos(seconds * 1'000'000'000 + fraction)));
    return true;
}

}  // namespace Data

bool engine::FieldCodec<Data::DateTime>::Read(const Json& j, Data::DateTime& out, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Expected("a date and time string", j);
    std::string reason;
    // On failure Parse leaves the output untouched and its reason becomes the field's error.
    if (!Data::DateTime::Parse(j.get_ref<const std::string&>(), out, reason)) return ctx.Fail(reason);
    return true;
}

void engine::FieldCodec<Data::DateTime>::Write(const Data::DateTime& v, Json& out, WriteContext&) {
    out = v.ToString();
}
