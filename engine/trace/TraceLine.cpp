/*
 * Pulls single values out of a trace line by text search instead of parsing the JSON. FindValue
 * returns the position just after a key's colon; from there StringField unescapes a quoted value,
 * and RawField returns a bare number or word. Both depend on the compact form that Trace emits,
 * with no spaces around commas and colons.
 */
#include "engine/trace/TraceLine.h"

namespace engine {
namespace {

// Every key of a trace line follows '{' or ','; inside string values a quote is always escaped, so
// `,"key":` cannot occur there.
std::size_t FindValue(std::string_view line, std::string_view key) {
    // The brace form matches a first key such as "frame"; later keys such as "kind" are found in
    // the second pass, after a comma.
    for (char lead : {'{', ','}) {
        std::string pattern;
        pattern.reserve(key.size() + 4);
        pattern.push_back(lead);
        pattern.push_back('"');
        pattern.append(key);
        pattern.append("\":");
        const std::size_t at = line.find(pattern);
        if (at != std::string_view::npos) return at + pattern.size();
    }
    return std::string_view::npos;
}

// Four hex digits reach at most 0xFFFF, so three bytes are enough. 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

}  // namespace

std::optional<std::string> TraceLine::StringField(std::string_view line, std::string_view key) {
    std::size_t i = FindValue(line, key);
    if (i == std::string_view::npos || i >= line.size() || line[i] != '"') return std::nullopt;
    std::string out;
    for (++i; i < line.size(); ++i) {
        const char c = line[i];
        // Only an unescaped quote ends the value. A line cut off inside the string leaves the loop
        // and returns nothing.
        if (c == '"') return out;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (++i >= line.size()) break;
        switch (line[i]) {
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'u': {
                if (i + 4 >= line.size()) return std::nullopt;
                unsigned code = 0;
                for (int k = 1; k <= 4; ++k) {
                    const char h = line[i + std::size_t(k)];
                    // Letters sort above digits in ASCII, and lower case above upper case, so the
                    // tests go from the top down: 'b' and 'B' both give 11.
                    code = code * 16 + unsigned(h >= 'a' ? h - 'a' + 10 : h >= 'A' ? h - 'A' + 10 : h - '0');
                }
                AppendUtf8(out, code);
                // Stops on the last hex digit; the loop's own ++i moves past it.
                i += 4;
                break;
            }
            default:
                // Quote, backslash and slash stand for themselves after a backslash.
                out.push_back(line[i]);
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> TraceLine::RawField(std::string_view line, std::string_view key) {
    const std::size_t i = FindValue(line, key);
    if (i == std::string_view::npos || i >= line.size() || line[i] == '"') return std::nullopt;
    std::size_t end = i;
    while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
    // The result is a view into the caller's line and lives only as long as that text.
    return line.substr(i, end - i);
}

}  // namespace engine
