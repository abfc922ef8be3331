/*
 * Gives web results their readable side: error names for log lines, and a header lookup that
 * ignores letter case.
 */
#include "engine/net/WebResult.h"

#include <algorithm>
#include <cctype>

namespace engine {

// A value outside the enum falls through the switch and yields "?", so the returned pointer is
// never null.
const char* ToString(WebError error) {
    switch (error) {
        case WebError::None:
            return "None";
        case WebError::ConnectionRefused:
            return "ConnectionRefused";
        case WebError::NoConnection:
            return "NoConnection";
        case WebError::Dns:
            return "Dns";
        case WebError::Tls:
            return "Tls";
        case WebError::Timeout:
            return "Timeout";
        case WebError::HttpStatus:
            return "HttpStatus";
        case WebError::Aborted:
            return "Aborted";
        case WebError::Protocol:
            return "Protocol";
    }
    return "?";
}

// Scans in arrival order and returns a view into this result, so it must not outlive the stored
// headers.
std::optional<std::string_view> WebResult::Header(std::string_view name) const {
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   // tolower is undefined for negative values, which a plain char above 127 may
                   // have.
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (auto& [key, value] : headers)
        if (same(key, name)) return std::string_view(value);
    return std::nullopt;
}

}  // namespace engine
