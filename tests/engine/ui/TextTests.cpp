/*
 * Checks text measuring and best-fit sizing. Without an installed metric a narrow character
 * advances half the font size and a wide one the full size, and a line is 1.2 times the size high.
 * Best fit looks for the largest size within its limits whose measured text fits the rect, and the
 * draw list must carry that size.
 */
#include "engine/ui/Text.h"

#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

TEST(TextTests, MeasureWrapsAtSpacesAndBetweenWideCharacters) {
    // A maxWidth of -1 turns wrapping off. Wrapped width is that of the widest line and includes a
    // trailing space: "aaaa " is 50 wide.
    struct Case {
        const char* text;
        float maxWidth;
        float width;
        int lines;
    };
    // Size 20: narrow characters are 10 wide, wide ones 20.
    const Case cases[] = {
        {"Hello", -1, 50, 1},
        {"关卡", -1, 40, 1},
        {"ab\ncdef", -1, 40, 2},
        {"aaaa bbbb", 60, 50, 2},     // "aaaa " then "bbbb"
        {"aaaaaaaaaa", 45, 40, 3},    // one long word breaks where it must
        {"今天今天今天", 50, 40, 3},  // two wide characters per line
        {"", -1, 0, 0},
    };
    for (const Case& c : cases) {
        const Text::Extent e = Text::Measure(c.text, 20, c.maxWidth, 1, nullptr);
        EXPECT_FLOAT_EQ(e.width, c.width) << c.text;
        EXPECT_EQ(e.lines, c.lines) << c.text;
        EXPECT_FLOAT_EQ(e.height, float(c.lines) * 20 * 1.2f) << c.text;
    }
    // Two bytes at 10 each make 20.
    EXPECT_EQ(Text::Measure("\xff\xfe", 20, -1, 1, nullptr).width, 20)
        << "malformed bytes count as one glyph each";
}

TEST_F(UIFixture, BestFitPicksTheLargestSizeThatFitsAndUsesTheInstalledMetric) {
    Canvas& canvas = MakeCanvas("C");
    auto& text = MakeRect("T", canvas.transform(), 0, 0, 200, 48).gameObject().AddComponent<Text>();
    text.SetText("SCORE 1234");  // ten narrow characters
    text.fontSize = 30;
    EXPECT_EQ(text.resolvedFontSize(), 30) << "best fit off";

    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 10;
    text.resizeTextMaxSize = 60;
    text.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(text.resolvedFontSize(), 40) << "one line: 10 x 0.5 x size <= 200 and 1.2 x size <= 48";

    text.horizontalOverflow = HorizontalWrapMode::Wrap;
    text.rectTransform().SetSizeDelta({100, 200});
    // At 50 a character is 25 wide: four per line, three lines, 180 high. At 51 only three fit,
    // and four lines need 244.8.
    EXPECT_EQ(text.resolvedFontSize(), 50) << "wrapping lets it grow: 'SCOR', 'E 12', '34' in 100 x 200";

    ui.glyphAdvance = [](char32_t, float size) { return size; };  // a wider real font
    text.rectTransform().SetSizeDelta({200, 48});
    text.horizontalOverflow = HorizontalWrapMode::Overflow;
    // Each character is now as wide as the size, so 10 x 20 fills the 200.
    EXPECT_EQ(text.resolvedFontSize(), 20);
    // The preferred width uses the authored size of 30, not the fitted 20.
    EXPECT_FLOAT_EQ(text.preferredWidth(), 10 * 30);

    text.SetText("");
    EXPECT_EQ(text.resolvedFontSize(), 60) << "nothing to fit";
    Frame();
    EXPECT_FLOAT_EQ(ui.drawList()[0].fontSize, 60) << "what is drawn is the fitted size";
}
