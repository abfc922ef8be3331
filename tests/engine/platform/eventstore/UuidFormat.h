#pragma once
#include <string_view>

namespace eventstoretest {

/// True for a lowercase version-4 UUID with the RFC 4122 variant (8-4-4-4-12 hexadecimal digits).
inline bool IsUuidV4(std::string_view id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        char c = id[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return id[14] == '4' && std::string_view("89ab").find(id[19]) != std::string_view::npos;
}

}  // namespace eventstoretest
