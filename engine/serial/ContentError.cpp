/*
 * Builds the text that content problems are reported with, and joins or thins out lists of them.
 * An error's full text doubles as its identity when duplicates are removed, so two errors count as
 * the same when file, pointer and reason read the same. FormatNumber supplies the numbers for
 * DescribeJson and for the range messages of the field codecs.
 */
#include "engine/serial/ContentError.h"

#include <charconv>
#include <cmath>
#include <set>

#include "engine/serial/Json.h"

namespace engine {

std::string ContentError::Text() const {
    if (pointer.empty()) return file + ": " + reason;
    return file + ":" + pointer + ": " + reason;
}

std::string JoinErrors(const ContentErrors& errors) {
    std::string out;
    for (const auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += e.Text();
    }
    return out;
}

void RemoveDuplicateErrors(ContentErrors& errors) {
    std::set<std::string> seen;
    ContentErrors kept;
    // The text is stored in the set before the error is moved from, and the survivors keep their
    // original order.
    for (auto& e : errors)
        if (seen.insert(e.Text()).second) kept.push_back(std::move(e));
    errors = std::move(kept);
}

std::string EscapePointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    // Works in one pass over the original characters, so the '~' of a replacement is not escaped
    // again: "a/b~c" becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormatNumber(double value) {
    // Whole numbers as integers ("100000", not "1e+05"), everything else as short as it reads back.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    // Reached by fractions, by magnitudes from 1e15 up, and by infinities and NaN, which the test
    // above keeps away from the integer cast.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string DescribeJson(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
            return "the number " + std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return "the number " + std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float:
            return "the number " + FormatNumber(value.get<double>());
        case Json::value_t::string: {
            const auto& s = value.get_ref<const std::string&>();
            constexpr std::size_t kShown = 40;
            if (s.size() <= kShown) return "the string \"" + s + "\"";
            return "the string \"" + s.substr(0, kShown) + "...\"";
        }
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        // Binary and discarded values, the remaining kinds of the JSON library, end up here.
        default:
            return "an unreadable value";
    }
}

}  // namespace engine
