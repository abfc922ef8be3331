#pragma once
#include <string>
#include <string_view>

namespace Util {

/// Turns a configured level name into the text shown to the player.
struct LevelNameCounter {
    /// "关卡 N" for numbered levels (five numbers per block of seven scenes), "BONUS", "BOSS", or the
    /// name unchanged.
    static std::string ConvertLevelName(std::string_view name, int index);
    /// The catalogue entry an index selects among `count` entries: below 0 the first, past the end
    /// wrapping around. Returns -1 when there are no entries.
    static int ClampedIndex(int index, int count);
};

}  // namespace Util
