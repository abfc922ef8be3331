#pragma once
#include <string>

namespace eventstoretest {

/// prefix followed by the number ("s" and 3 give "s3"). Appending sidesteps a false -Wrestrict of GCC 12
/// at -O3 on a literal + std::to_string.
inline std::string Numbered(std::string prefix, long long number) {
    prefix.append(std::to_string(number));
    return prefix;
}

}  // namespace eventstoretest
