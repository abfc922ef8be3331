/*
 * Measures text by walking its code points once and adding up advances, without producing glyph
 * positions. Preferred sizes and best fit all rest on Measure, which takes its advances from the
 * UISystem when a function is installed there and from the approximate metric otherwise. Best fit
 * calls Measure repeatedly in a binary search and caches the answer under a key that includes the
 * text version, which SetText raises. WriteDrawItem then copies the text and the resolved size
 * into the draw list.
 */
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

constexpr float kLineHeight = 1.2f;

}  // namespace

float Text::ApproximateAdvance(char32_t codepoint, float size) {
    return IsWide(codepoint) ? size : size * 0.5f;
}

Text::Extent Text::Measure(std::string_view utf8, float size, float maxWidth, float lineSpacing,
                           const GlyphAdvance* advance) {
    Extent e;
    if (utf8.empty()) return e;
    const bool wrap = maxWidth >= 0;
    int lines = 1;
    float line = 0;  // width of the current line
    float word = 0;  // width of the unbreakable run at the end of the line
    float widest = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodepoint(utf8, i);
        if (c == U'\n') {
            widest = std::max(widest, line);
            ++lines;
            line = word = 0;
            continue;
        }
        const float a = advance && *advance ? (*advance)(c, size) : ApproximateAdvance(c, size);
        if (c == U' ') {
            // A space is added without a width check, so it can run past maxWidth; the break then
            // comes at the next character. It also ends the current word.
            line += a;
            word = 0;
            continue;
        }
        const bool wide = IsWide(c);
        // The line > 0 test lets a character wider than maxWidth stand alone on a line instead of
        // breaking before it again.
        if (wrap && line > 0 && line + a > maxWidth) {
            // A word that fills the whole line has no earlier break point, so it is split here;
            // carrying it over would leave an empty line behind.
            if (wide || word == 0 || word >= line) {
                // Break right before this character.
                widest = std::max(widest, line);
                line = a;
            } else {
                // Carry the word being written over to the next line.
                widest = std::max(widest, line - word);
                // With advances of 5 and maxWidth 20, "ab cd" reaches 20 after the c. The d would
                // make 25, so the first line keeps 20 - 5 = 15, including its space, and the
                // second starts with "cd" at 10.
                line = word + a;
            }
            ++lines;
            word = wide ? 0 : line;
            continue;
        }
        line += a;
        word = wide ? 0 : word + a;
    }
    widest = std::max(widest, line);
    e.width = widest;
    e.lines = lines;
    e.height = float(lines) * size * kLineHeight * lineSpacing;
    return e;
}

void Text::SetText(std::string_view text) {
    // Equal text leaves the version alone, so the cached best fit stays usable.
    if (text == _text) return;
    _text.assign(text);
    ++_textVersion;
}

const GlyphAdvance* Text::Advance() const {
    const UISystem* ui = world().FindSystem<UISystem>();
    // An empty function counts as none, which makes Measure fall back to ApproximateAdvance.
    return ui != nullptr && ui->glyphAdvance ? &ui->glyphAdvance : nullptr;
}

float Text::preferredWidth() const {
    return Measure(_text, float(fontSize), -1, lineSpacing, Advance()).width;
}

float Text::preferredHeight() const {
    const float width = horizontalOverflow == HorizontalWrapMode::Wrap ? rectTransform().rect().width : -1.f;
    return Measure(_text, float(fontSize), width, lineSpacing, Advance()).height;
}

int Text::resolvedFontSize() const {
    if (!resizeTextForBestFit) return fontSize;
    const Rect r = rectTransform().rect();
    const bool wrapping = horizontalOverflow == HorizontalWrapMode::Wrap;
    const FitKey key{_textVersion, r.width,           r.height,          lineSpacing,
                     fontSize,     resizeTextMinSize, resizeTextMaxSize, resizeTextForBestFit,
                     wrapping};
    if (key == _fitKey) return _fitSize;

    const GlyphAdvance* advance = Advance();
    auto fits = [&](int size) {
        const Extent e = Measure(_text, float(size), wrapping ? r.width : -1.f, lineSpacing, advance);
        // When wrapping, only the height decides, since too much width turns into more lines. The
        // small margin absorbs rounding.
        return e.height <= r.height + 1e-3f && (wrapping || e.width <= r.width + 1e-3f);
    };
    int lo = std::max(1, resizeTextMinSize);
    int hi = std::max(lo, resizeTextMaxSize);
    // Starting from the lower bound means the minimum size is returned even when no size fits.
    int best = lo;
    while (lo <= hi) {
        // The search relies on larger sizes not fitting once a smaller one fails. For 10..40 it
        // tries 25 first, then continues in 26..40 if that fits or in 10..24 if not.
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    _fitKey = key;
    _fitSize = best;
    return best;
}

void Text::WriteDrawItem(UIDrawItem& item, UIDrawList& list) const {
    item.name = list.Store(_text);
    item.fontSize = float(resolvedFontSize());
    item.alignment = alignment;
    item.fontStyle = fontStyle;
    item.horizontalOverflow = horizontalOverflow;
    item.verticalOverflow = verticalOverflow;
    item.lineSpacing = lineSpacing;
}

}  // namespace engine
