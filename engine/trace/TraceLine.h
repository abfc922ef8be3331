#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Reads fields back from one trace line (the runner's waits; tools use a real JSON parser).
class TraceLine {
public:
    /// The unescaped string value of a top-level key, or nothing when absent or not a string.
    static std::optional<std::string> StringField(std::string_view line, std::string_view key);
    /// The raw text of a top-level number or boolean value, or nothing.
    static std::optional<std::string_view> RawField(std::string_view line, std::string_view key);
};

}  // namespace engine
