#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

struct _TTF_Font;

namespace engine {

/// Turns UTF-8 strings into OpenGL textures with SDL2_ttf and a CJK-capable font, caching each
/// (text, size) pair while it keeps being drawn. Needs a current OpenGL context.
class TextRenderer {
public:
    struct Glyphs {
        unsigned texture = 0;
        int width = 0;
        int height = 0;
    };

    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// False with a reason naming the font file when it cannot be loaded.
    bool Initialize(const std::string& fontFile, std::string& error);
    void Shutdown();

    /// White glyphs on transparent, rows from the top; texture 0 when the text is empty or fails.
    /// Kerning is off, so a line is as wide as the sum of its glyphs' advances.
    Glyphs Get(std::string_view text, int pixelSize);
    /// Horizontal advance of a character at a size (pixels, or any unit: it scales linearly), from the
    /// font's metrics. Needs no OpenGL context; the UI's text layout measures with it.
    float Advance(char32_t codepoint, float size);
    /// Drops textures not drawn for a while (call once a frame).
    void EndFrame();

private:
    _TTF_Font* Font(int pixelSize);

    struct Entry {
        Glyphs glyphs;
        long lastUsed = 0;
    };
    std::string _fontFile;
    bool _ttfStarted = false;
    std::map<int, _TTF_Font*> _fonts;
    std::unordered_map<std::string, Entry> _cache;
    std::string _key;
    long _frame = 0;
    // Advances at kMetricSize pixels; ASCII in an array, the rest by codepoint.
    static constexpr int kMetricSize = 64;
    std::array<float, 128> _asciiAdvance{};
    std::unordered_map<char32_t, float> _advance;
};

}  // namespace engine
