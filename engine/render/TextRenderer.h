#pragma once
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
    Glyphs Get(std::string_view text, int pixelSize);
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
};

}  // namespace engine
