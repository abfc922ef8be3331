#pragma once
#include <cstddef>
#include <string_view>

namespace engine {

/// Decodes one UTF-8 sequence at `i` and advances it; malformed bytes read as U+FFFD one byte at a time.
/// The UI's text measurement and the renderer's line breaking both use it, so they agree on every byte.
char32_t NextCodepoint(std::string_view s, std::size_t& i);

/// East Asian wide and emoji code points: they take a full em where others take half.
bool IsWide(char32_t c);

}  // namespace engine
