#include "engine/render/UITextLayout.h"

namespace engine {
namespace {

// The same decoding and width classes as the UI's Text, so both agree on every byte.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + std::size_t(length) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + std::size_t(k)]);
        if ((b >> 6) != 0x2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += std::size_t(length);
    return cp;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::size_t TrimEnd(std::string_view s, std::size_t begin, std::size_t end) {
    while (end > begin && s[end - 1] == ' ') --end;
    return end;
}

}  // namespace

void UITextLayout::Break(std::string_view utf8, float size, float maxWidth, const GlyphAdvance* advance,
                         std::vector<Line>& out) {
    out.clear();
    if (utf8.empty()) return;
    const bool wrap = maxWidth >= 0;
    auto emit = [&](std::size_t begin, std::size_t end, float width) {
        out.push_back({begin, TrimEnd(utf8, begin, end), width});
    };
    std::size_t start = 0;      // first byte of the current line
    std::size_t wordStart = 0;  // first byte of the unbreakable run at the end of the line
    float line = 0, word = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t at = i;
        const char32_t c = NextCodepoint(utf8, i);
        if (c == U'\n') {
            emit(start, at, line);
            start = wordStart = i;
            line = word = 0;
            continue;
        }
        const float a = advance && *advance ? (*advance)(c, size) : Text::ApproximateAdvance(c, size);
        if (c == U' ') {
            line += a;
            word = 0;
            wordStart = i;
            continue;
        }
        const bool wide = IsWide(c);
        if (wrap && line > 0 && line + a > maxWidth) {
            if (wide || word == 0 || word >= line) {
                emit(start, at, line);
                start = wordStart = at;
                line = a;
            } else {
                // The word being written moves to the next line.
                emit(start, wordStart, line - word);
                start = wordStart;
                line = word + a;
            }
            if (wide) {
                word = 0;
                wordStart = i;
            } else {
                word = line;
            }
            continue;
        }
        if (wide) {
            word = 0;
            wordStart = i;
        } else {
            if (word == 0) wordStart = at;
            word += a;
        }
        line += a;
    }
    emit(start, utf8.size(), line);
}

}  // namespace engine
