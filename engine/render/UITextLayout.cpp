/*
 * Splits a text into lines in one pass over its codepoints, adding up advances. It tracks the
 * current line and, within it, the unbreakable run at its end, which may have to move down whole.
 * Lines are byte ranges into the caller's text, not copies.
 */
#include "engine/render/UITextLayout.h"
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

// Going back by bytes cannot cut a character, because a space byte never occurs inside a
// multi-byte UTF-8 sequence.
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
        // The newline belongs to neither line. A text that ends in one gets a last, empty line.
        if (c == U'\n') {
            emit(start, at, line);
            start = wordStart = i;
            line = word = 0;
            continue;
        }
        const float a = advance && *advance ? (*advance)(c, size) : Text::ApproximateAdvance(c, size);
        // A space never wraps, even when it passes maxWidth; it ends the run, so the next word may
        // start a new line.
        if (c == U' ') {
            line += a;
            word = 0;
            wordStart = i;
            continue;
        }
        const bool wide = IsWide(c);
        if (wrap && line > 0 && line + a > maxWidth) {
            // Breaks right before this character if it is wide, if no run is open, or if the run
            // fills the line and moving it would leave an empty one. Otherwise the run moves: with
            // advances of 10 and maxWidth 45, "ab cd" overflows at d (50), giving "ab" with width
            // 30 and "cd" with 20.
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
                // After the break the new line holds nothing but this run, so their widths are
                // equal.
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
