/*
 * Checks a content path and reduces it to one spelling without folder prefix and extension. The
 * length limit applies to the path as given; the prefix and suffix are cut next, and the rest is
 * checked segment by segment. `normalized` is written on success and `reason` on failure, not
 * both.
 */
#include "engine/serial/ContentPath.h"

#include <algorithm>

namespace engine {
namespace {

// Backslash, colon and space are not in the set, so drive prefixes and Windows separators are
// refused.
bool AllowedCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

}  // namespace

bool NormalizeContentPath(std::string_view path, std::string_view folder, std::string& normalized,
                          std::string& reason) {
    constexpr std::size_t kMaxLength = 200;
    if (path.empty()) {
        reason = "the path is empty";
        return false;
    }
    if (path.size() > kMaxLength) {
        reason = "the path is longer than " + std::to_string(kMaxLength) + " characters";
        return false;
    }
    // The size test keeps path[folder.size()] in bounds. With folder "prefabs",
    // "prefabs/enemies/raptor.json" ends up as "enemies/raptor", while "prefabs2/x" keeps its
    // start.
    if (!folder.empty() && path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
        path[folder.size()] == '/')
        path.remove_prefix(folder.size() + 1);
    if (path.size() > 5 && path.substr(path.size() - 5) == ".json") path.remove_suffix(5);
    std::size_t start = 0;
    // `<=` gives a trailing '/' one last, empty segment, so "a/" is rejected.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) {
            reason = start == 0 ? "the path must be relative" : "the path has an empty segment";
            return false;
        }
        if (segment == "." || segment == "..") {
            reason = "the path may not contain '" + std::string(segment) + "'";
            return false;
        }
        for (char c : segment) {
            if (!AllowedCharacter(c)) {
                const unsigned char u = static_cast<unsigned char>(c);
                // Control and non-ASCII bytes are shown in hex to keep the message printable.
                if (u < 0x20 || u >= 0x7f) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    reason =
                        std::string("the path may not contain the byte 0x") + kHex[u >> 4] + kHex[u & 15];
                } else {
                    reason = std::string("the path may not contain the character '") + c + "'";
                }
                return false;
            }
        }
        start = end + 1;
    }
    normalized = std::string(path);
    return true;
}

}  // namespace engine
