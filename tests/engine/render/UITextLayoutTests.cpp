// The renderer breaks UI text into lines itself; it must break exactly where the UI's layout measured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/UITextLayout.h"
#include "engine/ui/Text.h"

namespace {

using engine::Text;
using engine::UITextLayout;

std::vector<std::string> Lines(std::string_view text, float size, float width,
                               const engine::GlyphAdvance* advance) {
    std::vector<UITextLayout::Line> lines;
    UITextLayout::Break(text, size, width, advance, lines);
    std::vector<std::string> out;
    for (const auto& l : lines) out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

struct Case {
    const char* text;
    float width;  // in units of a 10-unit font: narrow characters are 5 wide, CJK 10
    std::vector<std::string> lines;
};

TEST(UITextLayout, BreaksWhereTheUIsMeasureBreaksAndAgreesOnWidths) {
    const std::vector<Case> cases = {
        {"hello world", -1, {"hello world"}},
        {"hello world", 40, {"hello", "world"}},  // at the space; the space stays behind
        {"hello world foo", 60, {"hello world", "foo"}},
        {"abcdefghij", 30, {"abcdef", "ghij"}},      // one long word breaks before the overflow
        {"ab cdefgh", 30, {"ab", "cdefgh"}},         // the word being written moves down
        {"关卡关卡关", 25, {"关卡", "关卡", "关"}},  // between wide characters
        {"ok 关卡", 20, {"ok", "关卡"}},
        {"one\ntwo\n\nend", -1, {"one", "two", "", "end"}},
        {"", 50, {}},
        {"\xff\xfe", -1, {"\xff\xfe"}},  // malformed bytes keep their place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @ " + std::to_string(c.width));
        EXPECT_EQ(Lines(c.text, 10, c.width, nullptr), c.lines);

        std::vector<UITextLayout::Line> lines;
        UITextLayout::Break(c.text, 10, c.width, nullptr, lines);
        const Text::Extent measured = Text::Measure(c.text, 10, c.width, 1, nullptr);
        float widest = 0;
        for (const auto& l : lines) widest = std::max(widest, l.width);
        EXPECT_EQ(int(lines.size()), measured.lines);
        EXPECT_FLOAT_EQ(widest, measured.width);
    }
}

TEST(UITextLayout, UsesTheInstalledAdvancesLikeTheLayout) {
    // A font where "i" is thin and "m" wide: the break moves with the real widths.
    const engine::GlyphAdvance advance = [](char32_t c, float size) {
        return c == U'i' ? size * 0.25f : c == U'm' ? size : size * 0.5f;
    };
    EXPECT_EQ(Lines("iiii iiii", 10, 45, &advance), (std::vector<std::string>{"iiii iiii"}));
    EXPECT_EQ(Lines("mmmm mmmm", 10, 45, &advance), (std::vector<std::string>{"mmmm", "mmmm"}));
    EXPECT_EQ(Text::Measure("mmmm mmmm", 10, 45, 1, &advance).lines, 2);
    EXPECT_EQ(Text::Measure("iiii iiii", 10, 45, 1, &advance).lines, 1);
}

}  // namespace
