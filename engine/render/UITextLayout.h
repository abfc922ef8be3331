#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/ui/Text.h"

namespace engine {

/// Breaks a UI Text's UTF-8 into the lines it is drawn as, by the rule Text::Measure measures with
/// (line breaks at spaces and between wide characters, a word longer than the line broken before the
/// character that overflows), so drawn text matches the layout's sizes and best fit.
class UITextLayout {
public:
    struct Line {
        /// Byte range of the line's text, trailing spaces excluded.
        std::size_t begin = 0;
        std::size_t end = 0;
        /// Width as Text::Measure counts it (trailing spaces included), in the units of `size`.
        float width = 0;
    };

    /// Fills `out` (cleared first). A negative maxWidth never wraps; a null or empty advance uses the
    /// UI's approximate metric.
    static void Break(std::string_view utf8, float size, float maxWidth, const GlyphAdvance* advance,
                      std::vector<Line>& out);
};

}  // namespace engine
