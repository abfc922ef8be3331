#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/serial/TypeNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicTypes.h"

namespace engine {

class Fields;

/// Horizontal advance of one character at a font size, in the same units as the size.
using GlyphAdvance = std::function<float(char32_t codepoint, float fontSize)>;

/// A UTF-8 label. Layout questions (preferred size, best fit) are answered without a window from glyph
/// advances: the renderer installs the real font's (UISystem::glyphAdvance); until then an approximate
/// monospace metric is used (half the size for narrow characters, the whole size for CJK and other
/// wide ones). Lines are fontSize × 1.2 × lineSpacing apart.
class Text : public Graphic {
public:
    PRIMAL_COMPONENT(Text);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    const std::string& text() const { return _text; }
    void SetText(std::string_view text);

    /// Local units (times the canvas scale for pixels).
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    /// Pick the largest size in [resizeTextMinSize, resizeTextMaxSize] at which the text fits the rect.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    /// Width of the longest line at fontSize, without wrapping.
    float preferredWidth() const;
    /// Height at fontSize, wrapped to the rect's width when wrapping is on.
    float preferredHeight() const;
    /// The size the text is drawn at: fontSize, or the best fit for the current rect.
    int resolvedFontSize() const;

    struct Extent {
        float width = 0;
        float height = 0;
        int lines = 0;
    };
    /// Lays out UTF-8 text at a size, breaking lines at spaces (and between wide characters) to stay
    /// within maxWidth; a negative maxWidth never wraps. A null advance uses the approximate metric.
    static Extent Measure(std::string_view utf8, float size, float maxWidth, float lineSpacing,
                          const GlyphAdvance* advance);
    /// The approximate monospace metric.
    static float ApproximateAdvance(char32_t codepoint, float size);

    UIDrawKind drawKind() const override { return UIDrawKind::Text; }
    void WriteDrawItem(UIDrawItem& item, UIDrawList& list) const override;

private:
    const GlyphAdvance* Advance() const;

    std::string _text;
    std::uint64_t _textVersion = 0;

    // Best fit is a search; remember the last answer and what it depended on.
    struct FitKey {
        std::uint64_t textVersion = ~0ull;
        float width = -1, height = -1, lineSpacing = 0;
        int fontSize = 0, minSize = 0, maxSize = 0;
        bool bestFit = false, wrap = false;
        bool operator==(const FitKey&) const = default;
    };
    mutable FitKey _fitKey;
    mutable int _fitSize = 0;
};

}  // namespace engine
