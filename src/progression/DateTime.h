#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "engine/platform/WallClock.h"
#include "engine/serial/Fields.h"

namespace Data {

/// A moment on the local clock. Saved as ISO 8601 local time with its UTC offset
/// ("2024-05-01T14:03:22.25+02:00"), so it reads back to the same instant whatever the time zone.
struct DateTime {
    std::chrono::system_clock::time_point value{};

    /// The current time of the process clock (the system clock unless a test set another).
    static DateTime Now();
    /// Null goes back to the system clock. The clock must outlive its use.
    static void SetClock(engine::WallClock* clock);

    std::string ToString() const;
    /// Accepts what ToString writes: date, time, 0 to 9 fraction digits, "Z" or "+HH:MM"/"-HH:MM";
    /// years 1900 to 2200. On failure `reason` says why and `out` is untouched.
    static bool Parse(std::string_view text, DateTime& out, std::string& reason);

    bool operator==(const DateTime&) const = default;
};

}  // namespace Data

template <>
struct engine::FieldCodec<Data::DateTime> {
    static bool Read(const Json& j, Data::DateTime& out, ReadContext& ctx);
    static void Write(const Data::DateTime& v, Json& out, WriteContext& ctx);
};
