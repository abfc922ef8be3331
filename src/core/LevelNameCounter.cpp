/*
 * Turns a configured level name and its index into display text, and maps an index onto a
 * catalogue entry.
 */
#include "src/core/LevelNameCounter.h"

#include <cmath>

namespace Util {

std::string LevelNameCounter::ConvertLevelName(std::string_view name, int index) {
    if (name.find("关卡") != std::string_view::npos) {
        // Single precision, as the catalogue has always computed it.
        const float i = static_cast<float>(index);
        // Each full block of seven takes two off: index 4 gives 5, index 7 gives 7 - 2 + 1 = 6.
        const float number = i - 2.f * std::floor(i / 7.f) + 1.f;
        return "关卡 " + std::to_string(static_cast<long long>(number));
    }
    if (name.find("BONUS") != std::string_view::npos) return "BONUS";
    if (name.find("BOSS") != std::string_view::npos) return "BOSS";
    return std::string(name);
}

int LevelNameCounter::ClampedIndex(int index, int count) {
    if (count <= 0) return -1;
    if (index < 0) return 0;
    // With 10 entries, index 12 selects entry 2.
    return index < count ? index : index % count;
}

}  // namespace Util
